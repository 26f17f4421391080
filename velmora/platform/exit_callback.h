// SPDX-License-Identifier: Apache-2.0
// Old include path, kept for existing users.
#include "velmora/platform/runtime/exit_callback.h"
