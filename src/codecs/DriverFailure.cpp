/*
 * Keeps one failure text per thread; a new reason replaces an untaken one.
 */
#include "codecs/DriverFailure.h"

#include <utility>

namespace {
thread_local std::string tFailure;
}

void setDriverFailure(std::string reason) { tFailure = std::move(reason); }

std::string takeDriverFailure() { return std::exchange(tFailure, std::string()); }
