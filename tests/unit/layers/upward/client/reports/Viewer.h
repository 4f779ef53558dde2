#pragma once
// A report window.
#include "Channel.h"
