#pragma once
// A platform header: every layer may include it.
