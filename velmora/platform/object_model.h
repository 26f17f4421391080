// Old include path, kept for existing users.
#include "velmora/platform/runtime/object_model.h"
