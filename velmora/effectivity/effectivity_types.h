// Old include path, kept for existing users.
#include "velmora/interfaces/effectivity_types.h"
