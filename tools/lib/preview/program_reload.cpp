// Re-assembling changed program sources and swapping them into their rows.
#include "preview/program_reload.h"

#include <utility>

#include "data/program_index.h"
#include "file_io/input_file.h"
#include "preview/program_check.h"
#include "turtle_asm/assembler.h"
#include "turtle_asm/program_file.h"

namespace preview {

namespace {

// Pairs each watched source with the rows that run it, and swaps in a new program only after it
// has assembled and passed a trial for each of those rows. watch records the baseline text and
// includes; poll compares the disk with them, waits for two like readings and hands the source to
// reload, whose error report becomes the stored problem. The rows point straight into the source's
// bytes, so buffer and pointers must change together.
constexpr const char* kKept = "; the last good program keeps running";

bool readText(const std::string& path, std::string* text, std::string* error) {
    return file_io::readFile(path, file_io::Input::sourceText, *text, *error);
}

bool readText(const std::string& path, std::string* text) {
    std::string ignored;
    return readText(path, text, &ignored);
}

// Remembers the text of every file the assembly included, to notice later changes.
void noteIncludes(const turtle_asm::Assembly& assembly, std::vector<std::pair<std::string, std::string>>* included) {
    included->clear();
    for (size_t i = 1; i < assembly.files.size(); ++i) {
        std::string text;
        readText(assembly.files[i], &text);
        included->emplace_back(assembly.files[i], std::move(text));
    }
}

}  // namespace

ProgramReloader::ProgramReloader(std::string folder, uint64_t budget) : folder_(std::move(folder)), budget_(budget) {}

// Compares addresses, not contents. Once a row has been reloaded it points into the reloader's own
// bytes, and its program is no longer found here.
std::string ProgramReloader::sourceOf(const uint8_t* bytes) {
    for (const ProgramSource& source : kProgramSources)
        if (source.bytes == bytes) return source.file;
    return {};
}

void ProgramReloader::watch(const std::string& file, ShowEntry* entry) {
    for (Source& source : sources_)
        if (source.file == file) {
            // Rows that share a file share one Source, so a change is assembled once for all of
            // them.
            source.rows.push_back(entry);
            return;
        }
    Source source;
    source.file = file;
    readText(folder_ + "/" + file, &source.text);
    // Assembled only to learn which files it includes; the rows keep the programs they have, and
    // errors here are not reported.
    noteIncludes(turtle_asm::assembleFile(folder_ + "/" + file, source.text), &source.included);
    source.rows.push_back(entry);
    // Growth moves the sources, and a moved vector keeps its heap buffer, so rows already pointing
    // into bytes stay valid.
    sources_.push_back(std::move(source));
}

std::vector<ReloadReport> ProgramReloader::poll() {
    std::vector<ReloadReport> reports;
    for (Source& source : sources_) {
        std::string text, error;
        if (!readText(folder_ + "/" + source.file, &text, &error)) {
            // Deleted or unreadable: said once, and whatever it holds when it is back is a change.
            source.settling.reset();
            source.unread = true;
            const std::string problem = error + kKept;
            if (source.problem != problem) {
                source.problem = problem;
                reports.push_back({problem, true});
            }
            continue;
        }
        // A change undone before it settled ends here and is forgotten.
        if (!source.unread && text == source.text && !includedChanged(source)) {
            source.settling.reset();
            continue;
        }
        // The zero bytes mark where each file ends, so text moved from one file to the next still
        // counts as a different reading.
        std::string snapshot = text + '\0' + includedTexts(source);
        if (source.settling != snapshot) {
            source.settling = std::move(snapshot);  // wait for the next poll to read it alike
            continue;
        }
        source.settling.reset();
        source.unread = false;
        // Stored before the outcome is known, so a broken text is reported once and not assembled
        // again at every poll.
        source.text = std::move(text);
        reports.push_back(reload(source));
        source.problem = reports.back().error ? reports.back().text : std::string();
    }
    return reports;
}

std::vector<std::string> ProgramReloader::problems() const {
    std::vector<std::string> found;
    for (const Source& source : sources_)
        if (!source.problem.empty()) found.push_back(source.problem);
    return found;
}

bool ProgramReloader::includedChanged(const Source& source) {
    for (const auto& [path, text] : source.included) {
        // An include that cannot be read does not count as changed; it is noticed once it is
        // readable with other text.
        std::string now;
        if (readText(path, &now) && now != text) return true;
    }
    return false;
}

std::string ProgramReloader::includedTexts(const Source& source) {
    std::string texts;
    for (const auto& entry : source.included) {
        std::string now;
        readText(entry.first, &now);
        texts += now + '\0';
    }
    return texts;
}

ReloadReport ProgramReloader::reload(Source& source) {
    const std::string path = folder_ + "/" + source.file;
    // An empty source would assemble into a program that draws nothing.
    if (source.text.empty()) return {path + ": the file is empty" + kKept, true};
    turtle_asm::Assembly assembly = turtle_asm::assembleFile(path, source.text);
    // Noted even when assembly fails, so that mending a broken include triggers the next reload.
    noteIncludes(assembly, &source.included);
    if (!assembly.ok()) {
        std::string text = turtle_asm::formatDiagnostic(path, assembly.errors.front());
        if (assembly.errors.size() > 1) text += " (and " + std::to_string(assembly.errors.size() - 1) + " more)";
        return {text + kKept, true};
    }
    std::string warning;
    // Every row is tried before any is changed, because seed and span differ by row and one
    // endless run rejects the program for all. Only the first harmless note is reported.
    for (const ShowEntry* row : source.rows) {
        const CheckResult check = checkProgram(assembly.bytes, *row, budget_);
        if (check.endless) return {path + ": " + check.note + kKept, true};
        if (warning.empty() && !check.note.empty()) warning = "; " + check.note;
    }
    // This drops the previous reloaded program, so the rows' pointers to it are stale until the
    // loop below resets them; no row may run in between.
    source.bytes = std::move(assembly.bytes);
    for (ShowEntry* row : source.rows) {
        row->program = source.bytes.data();
        row->programLength = source.bytes.size();
    }
    return {path + ": reloaded, " + std::to_string(source.bytes.size()) + " bytes" + warning, false};
}

}  // namespace preview
