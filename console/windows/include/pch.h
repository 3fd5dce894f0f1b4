// The precompiled header a newer Visual Studio project starts with: empty, as Visual Studio
// makes it, so that a program that includes it compiles here unchanged.
#pragma once
