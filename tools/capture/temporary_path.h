// Where an output is written until it is whole: beside its final name,
// hidden and this process's own, so that a run that fails or is stopped
// never leaves a half-written file under the name asked for.
#pragma once

#include <string>

std::string temporaryPathFor(const std::string& path);
