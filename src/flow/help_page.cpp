/*
 * Opens and closes the page by switching its own object on and off, playing the click first, and
 * reads the open state back from that object instead of a separate flag.
 */
#include "flow/help_page.h"

#include "platform/ui/bind_click.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace dz {

void HelpPage::Awake() { BindClick<HelpPage>(back, *this, [](HelpPage& page) { page.Close(); }); }

void HelpPage::Open() {
  PlayClickSound();
  gameObject().SetActive(true);
}

void HelpPage::Close() {
  PlayClickSound();
  gameObject().SetActive(false);
}

bool HelpPage::IsOpen() const { return gameObject().activeInHierarchy(); }

DZ_REGISTER_COMPONENT(HelpPage);

}  // namespace dz
