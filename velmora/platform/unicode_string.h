// Old include path, kept for existing users.
#include "velmora/platform/system/unicode_string.h"
