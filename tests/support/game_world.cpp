// The game's tests are GameWorld's only users; compiling it here as well, with the engine
// tests' include path, keeps it checked as an engine-level helper by the layering test.
#include "support/game_world.h"
