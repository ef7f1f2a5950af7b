// Watches the program sources of the rows the preview shows. A changed source is re-assembled and,
// when it assembles and ends within the budget, swapped into every row that runs it; otherwise
// the rows keep their last good program and the report says why (file and line for assembly).
// A change in a file the source includes counts as a change of the source. A change is acted on
// once two polls in a row read it alike: an editor that saves in place empties the file first.
// A source that stays empty, is deleted or cannot be read is reported and keeps its last good
// program; each broken source stays among the problems until a good version is loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "show/show_table.h"

namespace preview {

struct ReloadReport {
    std::string text;  // one line: "file: reloaded", or "file:line: message", ...
    bool error;        // the rows kept their last good program
};

class ProgramReloader {
  public:
    // Sources are read from `folder`; every trial run may execute at most `budget` instructions.
    ProgramReloader(std::string folder, uint64_t budget);

    // Watches `file` (a name in the folder) for the row whose item runs `entry`. The file's
    // present text is the baseline: only later changes reload it.
    void watch(const std::string& file, ShowEntry* entry);
    // Re-reads every watched source and acts on those whose changed text has settled.
    std::vector<ReloadReport> poll();
    // The present problem of every broken source, in the order they were watched.
    std::vector<std::string> problems() const;
    size_t watchedCount() const { return sources_.size(); }
    // The file that serves the built-in program `bytes`, or empty when it is not a built-in one.
    static std::string sourceOf(const uint8_t* bytes);

  private:
    struct Source {
        std::string file;
        std::string text;            // as last read, good or not
        std::vector<uint8_t> bytes;  // the last good reloaded program; the rows point into it
        std::vector<ShowEntry*> rows;
        std::vector<std::pair<std::string, std::string>> included;  // path and text of each file it includes
        std::optional<std::string> settling;  // a changed text (and includes) read once, not yet acted on
        std::string problem;                  // why it is broken now, empty when its last load was good
        bool unread = false;                  // the last poll could not read it
    };
    ReloadReport reload(Source& source);
    // Whether a file the source included has changed since it was last assembled.
    static bool includedChanged(const Source& source);
    // The present texts of the files the source included, one after another.
    static std::string includedTexts(const Source& source);

    std::string folder_;
    uint64_t budget_;
    std::vector<Source> sources_;
};

}  // namespace preview
