// A fresh current directory for one run of the intro, holding copies of the
// data files the build made, so a test can remove, shorten or lock one of
// them without touching the run folder.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/scratch_folder.h"

class ShowFolder : public ScratchFolder {
  public:
    // Copies intro6.dat, music and CT-VOICE.DRV from the run folder.
    ShowFolder();

    void remove(const std::string& name) const;
    void resize(const std::string& name, std::uintmax_t size) const;
};
