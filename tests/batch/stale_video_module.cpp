// SPDX-License-Identifier: GPL-3.0-or-later
// A video writer's module of another build: its table is of an interface the programs do
// not know, and they must refuse it without calling into it.
#include "video/video_module.h"

namespace {

const sotrilka::TVideoModule Stale = {
    sotrilka::VideoModuleAbi + 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const sotrilka::TVideoModule*
sotrilka_video_module(void) {
    return &Stale;
}
