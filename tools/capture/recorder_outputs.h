// The headless PC's records written as the show runs (voice_recorder.h), so
// that a capture of any length holds only what came since the last frame:
// the sound as a WAV file and the driver's log.
#pragma once

#include <cstdint>
#include <string>

#include "tools/capture/output_file.h"

// The WAV's header comes first once the rate is known; a file that can be
// gone back into gets its lengths put in at the end, one that cannot (a
// pipe) keeps the header's "to the end of the file".
class WavOutput {
  public:
    bool open(const std::string& path, std::string& why) { return output_.open(path, why); }
    bool isOpen() const { return output_.isOpen(); }

    // The samples heard since the last call.
    bool takeHeard(std::string& why);
    // The first sample not yet written.
    uint64_t samplesWritten() const { return written_; }
    // The rate in the header.
    uint32_t rateHz() const { return rateHz_; }

    bool finish(std::string& why);

  private:
    bool writeHead(uint32_t rateHz, uint64_t samples, std::string& why);

    OutputFile output_;
    bool headWritten_ = false;
    uint32_t rateHz_ = 0;
    uint64_t written_ = 0;
};

class DriverLogOutput {
  public:
    bool open(const std::string& path, std::string& why) { return output_.open(path, why); }
    bool isOpen() const { return output_.isOpen(); }

    // The lines of the calls and block ends since the last call.
    bool takeRecords(std::string& why);

    bool finish(std::string& why);

    uint64_t callsWritten() const { return calls_; }
    uint64_t blockEndsWritten() const { return blockEnds_; }

  private:
    OutputFile output_;
    uint64_t calls_ = 0;
    uint64_t blockEnds_ = 0;
};
