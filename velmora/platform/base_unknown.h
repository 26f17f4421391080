// Old include path, kept for existing users.
#include "velmora/platform/runtime/base_unknown.h"
