// The precompiled header a Visual Studio project of a console program starts with: empty, as
// Visual Studio makes it, so that a program that includes it compiles here unchanged.
#pragma once
