#pragma once
// A host header that reaches up to the main window: the check must name this include.
#include "Base.h"
#include "Window.h"
#include <QString>
