#pragma once
// A prompt window that includes a report window beside it: the check must name this too.
#include "Channel.h"
#include "Viewer.h"
