// The preview's reload path: a changed source replaces the program of its rows; a broken or a
// never-ending one leaves them on their last good program and says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/program_index.h"
#include "preview/program_reload.h"
#include "turtle_asm/assembler.h"

namespace {

namespace fs = std::filesystem;

// The four pushes are the red, green, blue and alpha that BG_RGBA takes, so this text and the next
// differ only in their first and third operands. The tests need them to assemble to different
// bytes, or a reload could not be told from no reload.
constexpr const char* kRed = "PUSH 1\nPUSH 0\nPUSH 0\nPUSH 1\nBG_RGBA\nEND\n";
constexpr const char* kBlue = "PUSH 0\nPUSH 0\nPUSH 1\nPUSH 1\nBG_RGBA\nEND\n";
constexpr const char* kBroken = "PUSH 0\nPUSHH 1\nEND\n";
// This assembles without an error and jumps to itself for good, so only running it shows what is
// wrong.
constexpr const char* kEndless = "spin:\n    JMP spin\n";
// Rows start on this array, and the tests compare its address, not its content: a row whose
// program still equals kBuiltIn has never been given another one.
constexpr uint8_t kBuiltIn[] = {0};

// Assembly errors are dropped here, so hand it only text that is known to assemble.
std::vector<uint8_t> assembled(const char* text) { return turtle_asm::assemble(text).bytes; }

// Copies the bytes out, so that the result can still be compared after a reload has pointed the
// row at another program.
std::vector<uint8_t> programOf(const ShowEntry& row) {
    return std::vector<uint8_t>(row.program, row.program + row.programLength);
}

// A scratch folder that lives as long as the object. The running test's name is part of the path,
// which keeps tests apart but means a Folder can only be made inside a test, as
// current_test_info() is null elsewhere. Do not copy one: the first copy destroyed would delete
// the folder under the other.
struct Folder {
    fs::path path = fs::temp_directory_path() /
                    ("vexlit-reload-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is complete before the next poll reads it. Subfolders must exist already, as a stream
    // creates none.
    void write(const std::string& file, const char* text) const { std::ofstream(path / file) << text; }
};

// The row keeps the pointer and does not copy the bytes, so the program must outlive it. Start and
// end matter beyond the show's timing: the reloader's trial runs take their show times from them,
// so a row from 16 to 17 s is first tried at 16.000 s.
ShowEntry rowRunning(const uint8_t* program, uint64_t length, float start, float end, float period = 0.0f) {
    ShowEntry row{};
    row.program = program;
    row.programLength = length;
    row.start = start;
    row.end = end;
    row.seed = 42;
    row.period = period;
    return row;
}

// A change is acted on when two polls read it alike: the first only notes it.
std::vector<preview::ReloadReport> pollSettled(preview::ProgramReloader& reloader) {
    // This is EXPECT and not ASSERT because ASSERT can only be used in functions that return void.
    // The helper suits changes of readable text; a source that cannot be read is reported by the
    // first poll already, and would fail here.
    EXPECT_TRUE(reloader.poll().empty()) << "acted on a change read only once";
    return reloader.poll();
}

TEST(ProgramReload, AChangedSourceReplacesTheProgramOfEveryRowThatRunsIt) {
    Folder folder;
    folder.write("flash.tasm", kRed);
    ShowEntry first = rowRunning(kBuiltIn, 1, 16.0f, 17.0f);
    ShowEntry second = rowRunning(kBuiltIn, 1, 96.0f, 97.0f);
    ShowEntry other = rowRunning(kBuiltIn, 1, 0.0f, 10.0f);
    folder.write("other.tasm", kRed);
    // The second argument is the number of instructions a trial run may take before the program
    // counts as endless; with 5000 the report says it was cut off after 5000.
    preview::ProgramReloader reloader(folder.path.string(), 100000);
    reloader.watch("flash.tasm", &first);
    reloader.watch("flash.tasm", &second);
    reloader.watch("other.tasm", &other);

    EXPECT_TRUE(reloader.poll().empty());  // the text at watch time is the baseline
    EXPECT_EQ(first.program, kBuiltIn);

    folder.write("flash.tasm", kBlue);
    const std::vector<preview::ReloadReport> reports = pollSettled(reloader);
    // One report for the source, though two rows run it.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].error) << reports[0].text;
    EXPECT_NE(reports[0].text.find("flash.tasm: reloaded"), std::string::npos) << reports[0].text;
    EXPECT_EQ(programOf(first), assembled(kBlue));
    EXPECT_EQ(programOf(second), assembled(kBlue));
    // An address comparison: the row of the untouched source was not even given a fresh copy.
    EXPECT_EQ(other.program, kBuiltIn);
    EXPECT_TRUE(reloader.poll().empty());  // nothing new
}

TEST(ProgramReload, AChangeInAnIncludedFileReloadsTheSourcesThatIncludeIt) {
    Folder folder;
    fs::create_directories(folder.path / "parts");
    folder.write("parts/colour.tasm", "PUSH 1\nPUSH 0\nPUSH 0\n");
    // With the three pushes of the included file this is the same program as kRed, and with the
    // changed ones below the same as kBlue, so the result can be checked against kBlue's bytes.
    folder.write("flash.tasm", ".include parts/colour.tasm\nPUSH 1\nBG_RGBA\nEND\n");
    ShowEntry row = rowRunning(kBuiltIn, 1, 16.0f, 17.0f);
    preview::ProgramReloader reloader(folder.path.string(), 100000);
    reloader.watch("flash.tasm", &row);
    EXPECT_TRUE(reloader.poll().empty());

    // Only the included file is written. The text of flash.tasm stays as it was, so a reloader
    // that compared the watched files alone would miss this change.
    folder.write("parts/colour.tasm", "PUSH 0\nPUSH 0\nPUSH 1\n");
    const std::vector<preview::ReloadReport> reports = pollSettled(reloader);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].error) << reports[0].text;
    EXPECT_EQ(programOf(row), assembled(kBlue));
    EXPECT_TRUE(reloader.poll().empty());

    // A broken included file is reported with its own name and line.
    folder.write("parts/colour.tasm", "PUSH 0\nPUSHH 1\n");
    const std::vector<preview::ReloadReport> broken = pollSettled(reloader);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(broken[0].error);
    EXPECT_NE(broken[0].text.find("colour.tasm:2: unknown mnemonic"), std::string::npos) << broken[0].text;
    EXPECT_EQ(programOf(row), assembled(kBlue));
}

TEST(ProgramReload, AFileEmptiedMidSaveIsNotTakenForTheNewProgram) {
    Folder folder;
    folder.write("flash.tasm", kRed);
    ShowEntry row = rowRunning(kBuiltIn, 1, 16.0f, 17.0f);
    preview::ProgramReloader reloader(folder.path.string(), 100000);
    reloader.watch("flash.tasm", &row);
    folder.write("flash.tasm", "");  // the editor has emptied the file...
    EXPECT_TRUE(reloader.poll().empty());
    folder.write("flash.tasm", kBlue);  // ...and written the new text
    // The readings are empty, blue, blue. This second one differs from the first, so the wait for
    // two equal readings starts again and only the third poll acts. A file that stays empty for
    // two polls is reported as an error instead, as kBadCases shows.
    EXPECT_TRUE(reloader.poll().empty());
    const std::vector<preview::ReloadReport> reports = reloader.poll();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].error) << reports[0].text;
    EXPECT_EQ(programOf(row), assembled(kBlue));
}

struct BadCase {
    const char* what;
    const char* text;
    const char* reported;  // part of the one-line report
};

// The 5000 and the 16.000 s in the second report come from the reloader's limit and the row's
// start in the test below; change them together.
const BadCase kBadCases[] = {
    {"an assembly error", kBroken, "flash.tasm:2: unknown mnemonic 'PUSHH'"},
    {"a program that never ends", kEndless, "never ends: cut off after 5000 instructions at 16.000 s"},
    {"a file left empty", "", "flash.tasm: the file is empty"},
};

TEST(ProgramReload, ABrokenOrEndlessSourceKeepsTheLastGoodProgram) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        // Each case uses the same path, so the folder must be destroyed at the end of each pass
        // for the next case to start from an empty one.
        Folder folder;
        folder.write("flash.tasm", kRed);
        ShowEntry row = rowRunning(kBuiltIn, 1, 16.0f, 17.0f);
        preview::ProgramReloader reloader(folder.path.string(), 5000);
        reloader.watch("flash.tasm", &row);
        // A good reload comes first, so that the last good program is the blue one and falling
        // back to the built-in program would fail the test.
        folder.write("flash.tasm", kBlue);
        ASSERT_EQ(pollSettled(reloader).size(), 1u);
        const std::vector<uint8_t> good = programOf(row);

        folder.write("flash.tasm", c.text);
        const std::vector<preview::ReloadReport> reports = pollSettled(reloader);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].error);
        EXPECT_NE(reports[0].text.find(c.reported), std::string::npos) << reports[0].text;
        EXPECT_NE(reports[0].text.find("last good program keeps running"), std::string::npos);
        EXPECT_EQ(programOf(row), good);
        EXPECT_TRUE(reloader.poll().empty());  // reported once, until the text changes again

        // Red and not blue, because the row is already running blue and a reload of the same bytes
        // would prove nothing.
        folder.write("flash.tasm", kRed);  // mended: picked up again
        ASSERT_EQ(pollSettled(reloader).size(), 1u);
        EXPECT_EQ(programOf(row), assembled(kRed));
    }
}

TEST(ProgramReload, EachBrokenSourceStaysAProblemUntilItIsMended) {
    Folder folder;
    folder.write("dial.tasm", kRed);
    folder.write("frame.tasm", kRed);
    ShowEntry dial = rowRunning(kBuiltIn, 1, 16.0f, 17.0f);
    ShowEntry frame = rowRunning(kBuiltIn, 1, 16.0f, 17.0f);
    preview::ProgramReloader reloader(folder.path.string(), 5000);
    reloader.watch("dial.tasm", &dial);
    reloader.watch("frame.tasm", &frame);

    folder.write("dial.tasm", kBroken);
    ASSERT_EQ(pollSettled(reloader).size(), 1u);
    // poll() tells of an error once, while problems() keeps an entry for each source until that
    // source loads again.
    ASSERT_EQ(reloader.problems().size(), 1u);
    EXPECT_NE(reloader.problems()[0].find("dial.tasm:2:"), std::string::npos) << reloader.problems()[0];

    // A good save of another source does not clear the first one's error.
    folder.write("frame.tasm", kBlue);
    const std::vector<preview::ReloadReport> saved = pollSettled(reloader);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].error) << saved[0].text;
    ASSERT_EQ(reloader.problems().size(), 1u);
    EXPECT_NE(reloader.problems()[0].find("dial.tasm:2:"), std::string::npos);

    folder.write("frame.tasm", kEndless);
    ASSERT_EQ(pollSettled(reloader).size(), 1u);
    EXPECT_EQ(reloader.problems().size(), 2u);

    folder.write("dial.tasm", kBlue);
    ASSERT_EQ(pollSettled(reloader).size(), 1u);
    ASSERT_EQ(reloader.problems().size(), 1u);
    EXPECT_NE(reloader.problems()[0].find("frame.tasm"), std::string::npos) << reloader.problems()[0];
    EXPECT_EQ(programOf(dial), assembled(kBlue));
    // The endless text was refused, so this row still runs the blue program saved before it, even
    // while its source is listed as a problem.
    EXPECT_EQ(programOf(frame), assembled(kBlue));
}

TEST(ProgramReload, ADeletedOrUnreadableSourceIsReportedOnceAndKeepsItsProgram) {
    Folder folder;
    folder.write("flash.tasm", kRed);
    ShowEntry row = rowRunning(kBuiltIn, 1, 16.0f, 17.0f);
    preview::ProgramReloader reloader(folder.path.string(), 5000);
    reloader.watch("flash.tasm", &row);
    folder.write("flash.tasm", kBlue);
    ASSERT_EQ(pollSettled(reloader).size(), 1u);

    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* reported;
    };
    const Case cases[] = {
        {"deleted", [&] { fs::remove(folder.path / "flash.tasm"); }, "No such file or directory"},
        {"a folder in its place", [&] { fs::create_directory(folder.path / "flash.tasm"); }, "Is a directory"},
        // Opening a FIFO nobody writes would hold the preview's only thread.
        {"a FIFO in its place", [&] { ASSERT_EQ(mkfifo((folder.path / "flash.tasm").c_str(), 0600), 0); },
         "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path must be free first, since mkfifo fails on an existing name. remove_all also
        // accepts a path that is already gone.
        fs::remove_all(folder.path / "flash.tasm");
        c.spoil();
        // A single poll, not pollSettled: a failed read is reported at once, without waiting for a
        // second equal reading.
        const std::vector<preview::ReloadReport> reports = reloader.poll();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].error);
        // The whole text is compared here, so the wording of the system's own error messages is
        // part of what is expected.
        EXPECT_EQ(reports[0].text, "cannot read " + (folder.path / "flash.tasm").string() + ": " + c.reported +
                                       "; the last good program keeps running");
        EXPECT_TRUE(reloader.poll().empty());  // said once
        EXPECT_EQ(reloader.problems().size(), 1u);
        EXPECT_EQ(programOf(row), assembled(kBlue));

        // Back with the very text it had: loaded again, and no longer a problem.
        fs::remove_all(folder.path / "flash.tasm");
        folder.write("flash.tasm", kBlue);
        // Unlike the failure, the return has to be read twice before it is acted on.
        const std::vector<preview::ReloadReport> back = pollSettled(reloader);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_FALSE(back[0].error) << back[0].text;
        EXPECT_TRUE(reloader.problems().empty());
    }
}

TEST(ProgramReload, AProgramEndlessOnlyLaterInItsSpanIsRejected) {
    // Ends while the show time is below 20 s and spins from then on: caught by the trial at the
    // middle and the end of a row spanning 16 to 32 s, not by the one at its start.
    const char* lateSpin = "    TIME\n    PUSH 20\n    LT\n    JNZ done\nspin:\n    JMP spin\ndone:\n    END\n";
    // A text that did not assemble would be refused too, and the test would then pass its error
    // check for the wrong reason.
    const turtle_asm::Assembly probe = turtle_asm::assemble(lateSpin);
    ASSERT_TRUE(probe.ok()) << probe.errors.front().message;
    Folder folder;
    folder.write("frame.tasm", kRed);
    ShowEntry row = rowRunning(kBuiltIn, 1, 16.0f, 32.0f);
    preview::ProgramReloader reloader(folder.path.string(), 5000);
    reloader.watch("frame.tasm", &row);
    folder.write("frame.tasm", lateSpin);
    const std::vector<preview::ReloadReport> reports = pollSettled(reloader);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].error);
    // The row's middle is (16 + 32) / 2 = 24 s, the first trial time not below 20. The trial at 16
    // s ends normally, and the report names the first one that does not.
    EXPECT_NE(reports[0].text.find("at 24.000 s"), std::string::npos) << reports[0].text;
    EXPECT_EQ(row.program, kBuiltIn);
}

TEST(ProgramReload, BuiltInProgramsMapBackToTheirSourceFiles) {
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_GT(kProgramSourceCount, 0u);
    for (const ProgramSource& source : kProgramSources)
        EXPECT_EQ(preview::ProgramReloader::sourceOf(source.bytes), source.file);
    // A program that is not in the table gives an empty name.
    EXPECT_EQ(preview::ProgramReloader::sourceOf(kBuiltIn), "");
}

}  // namespace
