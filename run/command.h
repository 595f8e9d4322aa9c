// SPDX-License-Identifier: GPL-3.0-or-later
// A run written as the batch runner's command line: the world, the program, the seed, the
// settings, its controls and its ticks. What a program prints so that any run it made can
// be repeated exactly without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/control.h"
#include "run/run.h"

namespace sotrilka::run {

// The same controls with what changes nothing left out or joined: a stop undone by a start
// at the same tick (nothing between them reads the running flag), and the rectangles of
// one material painted one after another at the same tick joined into as few as cover
// the same pixels.
std::vector<Control> compactControls(const std::vector<Control>& controls);

// The arguments (without the program's name) of the batch run that starts as `spec` on
// the picture `world`, performs `controls` and stops after `ticks` ticks, writing its
// final picture to `out` (none when empty).
std::vector<std::string> commandArguments(const std::string& world, const RunSpec& spec,
                                          const std::vector<Control>& controls, uint64_t ticks,
                                          const std::string& out);

// The arguments of the batch run that goes on from the checkpoint `from`, saved at tick
// `fromTick`, performs `controls` and stops at tick `ticks`.
std::vector<std::string> resumedArguments(const std::string& from, uint64_t fromTick,
                                          const std::vector<Control>& controls, uint64_t ticks,
                                          const std::string& out);

// An argument quoted for a POSIX shell where it needs to be.
std::string shellQuoted(std::string_view argument);

// The program's name and the arguments, each quoted where it needs to be, joined by spaces.
std::string commandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace sotrilka::run
