/*
 * Builds the level the economy tests play in and the helpers that drive it. One table of kinds
 * feeds both the catalogue records and the content templates, with the kind's name as the key that
 * ties them together. Construction follows its dependencies: the HUD comes before the bases
 * because a floor unlock stand borrows one of its buttons, and the bases come before the probes
 * that belong to them. Objects that read their fields on waking are built inactive and switched on
 * last. The scene also sets the data folder, the catalogue and the loader's library, which outlive
 * its members unless the destructor takes them back.
 */
#include "economy/economy_scene.h"

#include <nlohmann/json.hpp>

#include "economy/slot_trigger.h"
#include "platform/content/assets.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_source.h"
#include "platform/physics/colliders.h"
#include "platform/render/burst_effect.h"
#include "platform/storage/storage.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dz::test {

namespace {

// One row supplies two things: the name, price, income and category go into a catalogue record,
// the name and labels into a template.
struct Kind {
  const char* name;
  int price;
  int income;
  Category category;
  std::vector<std::string> labels;
};

// Names must be unique, since a second row with the same name would replace the first in the
// templates map. Only Pip carries "Solo", so that label picks out a single kind.
const Kind kKinds[] = {
    {"Pip", 100, 10, Category::Common, {"Common", "Solo"}},
    {"Lirili", 100, 5, Category::Common, {"Common"}},
    {"Zorbo", 250, 25, Category::Common, {"Common"}},
    {"Tralala", 75, 3, Category::Rare, {"Rare"}},
    {"Brr", 1000, 100, Category::Rare, {"Rare"}},
};

// A DeduzIzo: an agent, a trigger sphere, its outline, the controller and its stats label.
constexpr const char* kTemplate = R"({
  "components": [
    {"type": "NavMeshAgent"},
    {"type": "SphereCollider", "isTrigger": true, "center": [0, 0.5, 0], "radius": 0.5},
    {"type": "Outline"},
    {"type": "DeduzIzoController", "OutlinableMesh": ".", "DeduzIzoStats_Text": "Label"}],
  "children": [{"name": "Label", "components": [{"type": "WorldText"}]}]})";

constexpr Vec3 kTriggerBox{2, 2, 2};  // every trigger volume of the level but the probes'
// With trigger boxes 2 m wide, 3 m leaves a 1 m gap between neighbouring slots, enough for a probe
// 0.8 m across to touch one slot at a time.
constexpr float kSlotSpacing = 3;     // m between slots, and between floors (upward)
// The offsets are relative to the base's root: a base at (-14, 0, 0) has its collection point at
// (-14, 0, -8). Neighbouring stands are at least 4 m apart on one axis, so their 2 m boxes do not
// overlap.
constexpr Vec3 kCollectionOffset{0, 0, -8};
constexpr Vec3 kFreeStandOffset{-4, 0, -4};
constexpr Vec3 kRewardedStandOffset{-4, 0, -8};
constexpr Vec3 kUnlockStandOffset{4, 0, -4};

GameObject& Child(Engine& e, const char* name, Transform& parent, Vec3 local) {
  GameObject& go = e.CreateObject(name, &parent);
  go.transform().set_localPosition(local);
  return go;
}

void AddTriggerBox(GameObject& go) {
  auto& box = go.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = kTriggerBox;
}

// Starts hidden, so Shown() is false until game code offers the button.
Button* AddButton(Engine& e, const char* name, Transform& canvas) {
  GameObject& go = e.CreateObject(name, &canvas);
  go.SetActive(false);
  return &go.AddComponent<Button>();
}

// A button as the HUD's content draws it: a coloured background with a text label inside.
Button* AddLabelledButton(Engine& e, const char* name, Transform& canvas) {
  Button* button = AddButton(e, name, canvas);
  button->gameObject().AddComponent<Image>();
  e.CreateObject("Label", &button->transform()).AddComponent<Text>();
  return button;
}

// Returns its argument so that it can wrap a creation call; components added through the result
// land on an inactive object.
GameObject& Hidden(GameObject& go) {
  go.SetActive(false);
  return go;
}

}  // namespace

// The library takes its engine from the parameter because engine() reads world_, which is declared
// last and so is not yet bound at that point.
EconomyScene::EconomyScene(GameWorld& world, EconomyOptions options)
    : library(world.engine()), world_(world) {
  DataFolder::SetPath(world.folder());
  Engine& e = engine();
  GameObject& ground = e.CreateObject("Ground");
  // A 1 m thick slab centred at -0.5 puts the walkable top at y = 0. The source must exist before
  // the mesh is built from it.
  ground.transform().set_position({0, -0.5f, 0});
  ground.AddComponent<NavMeshSource>().size = {80, 1, 80};
  NavMesh::Build();

  AddCatalogue();
  AddHud();
  inventory = &e.CreateObject("Inventory").AddComponent<DeduzIzoBaseInventory>();
  AddRoad(options);
  home = AddBase(options.home, true);
  rival = AddBase(options.rival, false);
  // The parking spots are over 30 m from either base yet inside the ground's 40 m half-width.
  player = AddProbe("Player", "Player", true, *home.base, {-30, 0, 30});
  rivalProbe = AddProbe("Rival", "Untagged", false, *rival.base, {30, 0, 30});
}

// Runs while the library member is still alive, so the loader lets go of it before it is
// destroyed. The world must outlive the scene, because engine() is used here.
EconomyScene::~EconomyScene() {
  engine().Service<AssetLoader>().SetLibrary(nullptr);
  DeduzIzoCatalogue::Set({});
  DataFolder::SetPath({});
}

void EconomyScene::AddCatalogue() {
  std::vector<DeduzIzoDataRef> records;
  for (const Kind& k : kKinds) {
    auto record = std::make_shared<DeduzIzoData>();
    record->displayName = k.name;
    record->deduzIzoPrice = k.price;
    record->moneyGeneratedPerSecond = k.income;
    record->category = k.category;
    records.push_back(std::move(record));
  }
  // The records are published before the templates are made, so the record a template names
  // already exists.
  DeduzIzoCatalogue::Set(std::move(records));

  for (const Kind& k : kKinds) {
    nlohmann::json description = nlohmann::json::parse(kTemplate);
    description["name"] = k.name;
    description["labels"] = k.labels;
    // Index 3 is the DeduzIzoController's place in kTemplate's component list. A component
    // inserted ahead of it would make this write the name into the wrong entry without an error.
    description["components"][3]["deduzIzoStats"] = k.name;
    templates[k.name] = library.AddTemplate(description, std::string(k.name) + ".json");
  }
  engine().Service<AssetLoader>().SetLibrary(&library);
}

void EconomyScene::AddHud() {
  Engine& e = engine();
  GameObject& canvas = e.CreateObject("Canvas");
  Transform& c = canvas.transform();
  buy = AddLabelledButton(e, "Buy", c);
  pick = AddButton(e, "Pick", c);
  place = AddButton(e, "Place", c);
  sell = AddButton(e, "Sell", c);
  steal = AddButton(e, "Steal", c);
  unlockFloor = AddButton(e, "UnlockFloor", c);
  banner = &Hidden(e.CreateObject("Notification", &c));
  notice = &e.CreateObject("Text", &banner->transform()).AddComponent<Text>();
  // The canvas is already awake here, so the handler's fields are filled after it wakes but before
  // the first Step runs its Start.
  hud = &canvas.AddComponent<UI_Handler>();
  hud->PlayerCash_Text = &e.CreateObject("Cash", &c).AddComponent<Text>();
  hud->BuyButton = buy;
  hud->PickDeduzIzoBtn = pick;
  hud->PlaceDeduzIzoBtn = place;
  hud->SellDeduzIzoBtn = sell;
  hud->StealDeduzIzoBtn = steal;
  hud->Notification_obj = banner;
  hud->Notification_Text = notice;
  lock = &Hidden(e.CreateObject("BaseLock", &c));
  lockFill = &e.CreateObject("Fill", &lock->transform()).AddComponent<Image>();
  lockTime = &e.CreateObject("Time", &lock->transform()).AddComponent<Text>();
  hud->BaseLock_obj = lock;
  hud->BaseLockFill = lockFill;
  hud->BaseLockText = lockTime;
  GameObject& puffObject = Hidden(e.CreateObject("ActionPuff"));
  puff = &puffObject.AddComponent<BurstEffect>();
  hud->ActionPuff = &puffObject;
  hub = &e.CreateObject("GameManager").AddComponent<GameManager>();
  hub->UI_MANAGER = hud;
}

void EconomyScene::AddRoad(const EconomyOptions& options) {
  Engine& e = engine();
  GameObject& start = e.CreateObject("RoadStart");
  start.transform().set_position({-8, 0, -20});
  GameObject& end = e.CreateObject("RoadEnd");
  end.transform().set_position({8, 0, -20});
  // A separate object at the same spot as RoadEnd: one is the point to walk to, the other the
  // tagged volume met on arrival.
  GameObject& endTrigger = e.CreateObject("EndTrigger");
  endTrigger.set_tag("EndTrigger");
  endTrigger.transform().set_position({8, 0, -20});
  AddTriggerBox(endTrigger);
  roadStart = &start.transform();
  roadEnd = &end.transform();

  // Built asleep: the spawner reads its delay and takes its pool when it wakes.
  GameObject& go = Hidden(e.CreateObject("Spawner"));
  go.transform().set_position(roadStart->position());
  pool = &go.AddComponent<PoolManager>();
  spawner = &go.AddComponent<DeduzIzoSpawner>();
  // Each label becomes a category of its own, in the order of the options.
  for (const std::string& label : options.categories) spawner->categories.push_back({label});
  spawner->spawnDelay = options.spawnDelay;
  spawner->spawnPoint = roadStart;
  spawner->endPoint = roadEnd;
  go.SetActive(true);
}

// Returns pointers to the parts it made. The rewarded members stay null without a rewarded stand,
// and unlockStand stays null on a base with one floor.
SceneBase EconomyScene::AddBase(const BaseLayout& layout, bool withRewardedStand) {
  Engine& e = engine();
  SceneBase parts;
  // Built asleep, as a scene file is: the base, its floors and slots wake together.
  GameObject& root = Hidden(e.CreateObject(layout.name));
  root.transform().set_position(layout.origin);
  Transform& r = root.transform();
  BaseManager& base = root.AddComponent<BaseManager>();
  parts.base = &base;
  base.baseName = layout.name;
  base.isPlayerBase = layout.isPlayerBase;
  base.baseID = layout.isPlayerBase ? BaseID::PlayerBase : BaseID::AIBase;
  base.AutoGenerateBoughtDeduzIzos = layout.autoGenerate;
  base.ReplaceExistingDeduzIzos = layout.replaceExisting;
  base.BaseCloseTime = 60;
  base.BaseNameText = &Child(e, "Sign", r, {0, 4, 2}).AddComponent<WorldText>();

  // Slot i of floor f sits at origin + (3i, 3f, 0). For the default home with floors {2, 1}, slots
  // 0 and 1 are at (-14, 0, 0) and (-11, 0, 0), and slot 2 is upstairs at (-14, 3, 0).
  for (size_t f = 0; f < layout.slotsPerFloor.size(); ++f) {
    GameObject& floorRoot = Child(e, "Floor", r, {0, kSlotSpacing * f, 0});
    for (int i = 0; i < layout.slotsPerFloor[f]; ++i) {
      GameObject& slotObject = Child(e, "Slot", floorRoot.transform(), {kSlotSpacing * i, 0, 0});
      AddTriggerBox(slotObject);
      BaseSlot& slot = slotObject.AddComponent<BaseSlot>();
      slotObject.AddComponent<SlotTrigger>();
      Transform& t = slotObject.transform();
      slot.PlacementPoint = &Child(e, "Point", t, {}).transform();
      slot.GeneratedMoney_Txt = &Child(e, "Money", t, {0, 2, 0}).AddComponent<WorldText>();
      slot.Confetti = &Hidden(Child(e, "Confetti", t, {}));
      slot.CollectParticle = &Hidden(Child(e, "CollectParticle", t, {}));
      // The list runs on across floors, and this flat index is what PlaceInSlot and SlotPosition
      // take.
      parts.slots.push_back(&slot);
    }
    BaseFloor floor;
    floor.floorName = "Floor " + std::to_string(f + 1);
    floor.floorRoot = &floorRoot.transform();
    base.floors.push_back(floor);
  }

  GameObject& collection = Child(e, "CollectionPoint", r, kCollectionOffset);
  AddTriggerBox(collection);
  collection.AddComponent<DeduzIzoCollectionTrigger>();
  parts.collectionPoint = &collection;
  base.CollectionPoint = &collection;
  parts.door = &Hidden(Child(e, "Door", r, {0, 0, -6}));
  base.Base_Door = parts.door;
  parts.countdown = &Child(e, "DoorLabel", r, {0, 3, -6}).AddComponent<WorldText>();
  base.BaseCountDownText = parts.countdown;

  GameObject& freeStand = Child(e, "LockStand", r, kFreeStandOffset);
  AddTriggerBox(freeStand);
  parts.freeStand = &freeStand.AddComponent<BaseLockTrigger>();
  base._BaseLockTrigger = parts.freeStand;
  if (layout.slotsPerFloor.size() > 1) {
    GameObject& stand = Child(e, "FloorUnlockStand", r, kUnlockStandOffset);
    AddTriggerBox(stand);
    parts.unlockStand = &stand.AddComponent<FloorUnlockStand>();
    // A rival's stand gets no button, as its owner opens the floor by walking in.
    if (layout.isPlayerBase) parts.unlockStand->unlockButton = unlockFloor;
    base._FloorUnlockStand = &stand;
  }
  if (withRewardedStand) {
    GameObject& stand = Child(e, "RewardedLockStand", r, kRewardedStandOffset);
    AddTriggerBox(stand);
    parts.rewardedStand = &stand.AddComponent<BaseLockTrigger>();
    // The same component serves both lock stands; this flag sets the rewarded one apart. The base
    // itself is handed just the free stand.
    parts.rewardedStand->ISRewardedUnlock = true;
    parts.rewardedLabel =
        &Child(e, "Label", stand.transform(), {0, 2, 0}).AddComponent<WorldText>();
    parts.rewardedStand->BaseCountDownText = parts.rewardedLabel;
    parts.advertStand = &Hidden(Child(e, "AdvertStand", r, {-8, 0, -8}));
    parts.rewardedStand->VideoRewardTrigger = parts.advertStand;
  }
  root.SetActive(true);
  return parts;
}

Probe EconomyScene::AddProbe(const char* name, const char* tag, bool isPlayer, BaseManager& base,
                             Vec3 parking) {
  Engine& e = engine();
  Probe probe;
  // Asleep until its fields are set: the player's probe subscribes to its base on enable.
  probe.object = &Hidden(e.CreateObject(name));
  probe.object->set_tag(tag);
  probe.object->transform().set_position(parking);
  probe.parking = parking;
  auto& sphere = probe.object->AddComponent<SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = 0.4f;
  // One metre up and half a metre ahead of the probe, and a child of it, so carried things move
  // along.
  probe.hands = &Child(e, "Hands", probe.object->transform(), {0, 1, 0.5f}).transform();
  probe.handler = &probe.object->AddComponent<DetectionHandler>();
  probe.handler->IsPlayer = isPlayer;
  probe.handler->baseManager = &base;
  probe.handler->PlayerHands = probe.hands;
  probe.object->SetActive(true);
  return probe;
}

void EconomyScene::WaitForLoad() {
  // A finished load is not enough, the list must also hold something. The wait is at most one
  // second of game time, and the method returns either way.
  RunUntil([this] { return spawner->hasLoaded && !spawner->currentPrefabs.empty(); }, 1);
}

void EconomyScene::Move(Probe& probe, Vec3 to) {
  // A jump, not a walk: triggers between the two places are not touched. The frames that follow
  // advance the whole scene, timers included.
  probe.object->transform().set_position(to);
  Step(2);  // 2/60 s holds at least one physics step of 0.02 s
}

DeduzIzoController& EconomyScene::SpawnOnRoad(const std::string& kind) {
  // Looked up by name rather than asked of the spawner, so the kind need not be in the road's
  // categories. An unknown name throws std::out_of_range.
  GameObject* prefab = templates.at(kind);
  GameObject* made = pool->Get(*prefab, nullptr);
  made->transform().SetParent(&spawner->transform(), true);
  // The world pose is set after parenting and before Initialize, so the walk begins at the road's
  // start.
  made->transform().SetPositionAndRotation(roadStart->position(), roadStart->rotation());
  auto& deduzIzo = *made->GetComponent<DeduzIzoController>();
  deduzIzo.Initialize(spawner, prefab, pool, roadEnd);
  return deduzIzo;
}

DeduzIzoController& EconomyScene::PlaceInSlot(SceneBase& base, int slot, const std::string& kind) {
  // A non-fatal failure: the test is marked failed but the placement goes on, as a function
  // returning a reference cannot use a fatal assertion. An index past the last slot throws.
  if (base.slots.at(slot)->isOccupied) ADD_FAILURE() << "slot " << slot << " is taken already";
  GameObject* made = pool->Get(*templates.at(kind), nullptr);
  auto& deduzIzo = *made->GetComponent<DeduzIzoController>();
  // Initialize is not called on this path, so the pool is handed over by hand. The placed state is
  // entered before the slot receives the DeduzIzo.
  deduzIzo.pool = pool;
  deduzIzo.ChangeState<DeduzIzoPlacedState>();
  base.slots.at(slot)->AssignDeduzIzo(&deduzIzo);
  return deduzIzo;
}

std::string EconomyScene::Notice() const {
  // The label may keep its last text after the banner hides, so the banner decides whether there
  // is a notice.
  return banner->activeSelf() ? notice->text : std::string();
}

}  // namespace dz::test
