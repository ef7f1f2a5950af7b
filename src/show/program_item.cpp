// Program item: run, reveal, draw.
#include "show/program_item.h"

#include "render/line_renderer.h"
#include "show/reveal.h"
#include "turtle/turtle_vm.h"

ProgramItem::ProgramItem(const ShowEntry& row, float windowAspect) : entry(row), aspect(windowAspect) {
    if (entry.seed == 0) entry.seed = 42;
}

ProgramItem::~ProgramItem() {
    delete vm;
    delete renderer;
}

void ProgramItem::init() {
    renderer = new LineRenderer(aspect);
    vm = new TurtleVm();
    Group::init();
}

void ProgramItem::buildFrame(float t) {
    renderer->builder.reset();
    vm->run(entry.program, entry.programLength, &renderer->builder, t, tempo, beatsPerBar,
            static_cast<uint32_t>(periodSeed(entry, t)));
}

void ProgramItem::update(float t) {
    if (!activeAt(t)) return;
    buildFrame(t);
    const LineBuilder& builder = renderer->builder;
    const RevealWindow reveal = revealAt(entry, t);
    renderer->lineProgress[0] = reveal.tail * builder.maxProgress;
    renderer->lineProgress[1] = reveal.head * builder.maxProgress;
    renderer->sceneTransform[0] = entry.scaleX;
    renderer->sceneTransform[1] = entry.scaleY;
    renderer->sceneTransform[2] = entry.offsetX;
    renderer->sceneTransform[3] = entry.offsetY;
    renderer->draw();
}
