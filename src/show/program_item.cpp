// Program item: run, reveal, draw.
#include "show/program_item.h"

#include "render/line_renderer.h"
#include "show/reveal.h"
#include "turtle/turtle_vm.h"

ProgramItem::ProgramItem(const ShowEntry& row, float windowAspect, uint8_t* shaderFailure)
    : entry(row), aspect(windowAspect), shaderFailed(shaderFailure) {}

ProgramItem::~ProgramItem() {
    // Both pointers are null until init, and deleting null does nothing, so an item that was never
    // initialised can be destroyed.
    delete vm;
    delete renderer;
}

void ProgramItem::init() {
    renderer = new LineRenderer(aspect);
    // The flag is set on failure and not cleared on success, so items sharing it cannot wipe out
    // one another's failure.
    if (!renderer->programsBuilt()) *shaderFailed = 1;
    vm = new TurtleVm();
    Group::init();
}

void ProgramItem::buildFrame(float t) {
    builder.reset();
    vm->run(entry.program, entry.programLength, &builder, t, tempo, beatsPerBar,
            static_cast<uint32_t>(periodSeed(entry, t)));
    builder.finish();
}

void ProgramItem::uploadFrame() {
    if (!builder.dirty) return;
    renderer->upload(builder.vertices, builder.indices);
    builder.dirty = false;
}

void ProgramItem::update(float t) {
    if (!activeAt(t)) return;
    buildFrame(t);
    uploadFrame();
    const RevealWindow reveal = revealAt(entry, t);
    // Scales the fractions to the path length of the run just made, which is why buildFrame comes
    // first: tail 0.25 and head 0.75 of a maxProgress of 200 give 50 and 150.
    renderer->lineProgress[0] = reveal.tail * builder.maxProgress;
    renderer->lineProgress[1] = reveal.head * builder.maxProgress;
    renderer->sceneTransform[0] = entry.scaleX;
    renderer->sceneTransform[1] = entry.scaleY;
    renderer->sceneTransform[2] = entry.offsetX;
    renderer->sceneTransform[3] = entry.offsetY;
    renderer->draw(builder.backgroundSet ? &builder.background : nullptr, builder.headMark, builder.tailMark);
    // The background program is built by the first draw that asks for one.
    if (!renderer->programsBuilt()) *shaderFailed = 1;
}
