#pragma once
// The main window: it may include the host.
#include "Channel.h"
