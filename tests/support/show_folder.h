// A fresh current directory for one run of the intro, holding copies of the
// data files the build made, so a test can remove, shorten or lock one of
// them without touching the run folder.
#pragma once

#include <filesystem>
#include <string>

class ShowFolder {
  public:
    // Copies intro6.dat, music and CT-VOICE.DRV from the run folder and makes
    // the new folder the current directory.
    ShowFolder();
    // Goes back to the previous directory and removes the folder.
    ~ShowFolder();
    ShowFolder(const ShowFolder&) = delete;
    ShowFolder& operator=(const ShowFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void remove(const std::string& name) const;
    void resize(const std::string& name, std::uintmax_t size) const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
