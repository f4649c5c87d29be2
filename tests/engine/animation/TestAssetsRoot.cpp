#include <cstdlib>

// The shipped controllers live in the source tree; find them however the tests are started.
static const bool kAssetsRootSet = setenv("HOTBONE_SOURCE_DIR", HOTBONE_SOURCE_DIR, 0) == 0;
