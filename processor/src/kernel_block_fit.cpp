// Sharing one kernel block's queue slots between notes and parameter values.
#include "kernel_block_fit.h"

#include <algorithm>

namespace ostra {
namespace {

bool isNote(const QueuedEvent& e) { return e.type == 1 || e.type == 2; }

// True for a note-off that finds its key free (the kernel would do nothing
// with it); otherwise the note leaves its key held or free.
bool strayNoteOff(const QueuedEvent& e, bool (&held)[kKeyCount]) {
  const bool key = e.pitch >= 0 && e.pitch < kKeyCount;
  if (e.type == 1) {
    if (key) held[e.pitch] = true;
    return false;
  }
  if (!key || !held[e.pitch]) return true;
  held[e.pitch] = false;
  return false;
}

}  // namespace

KernelBlockFit::KernelBlockFit(const bool (&heldNow)[kKeyCount]) : kernelHeld(heldNow) {
  std::copy(kernelHeld, kernelHeld + kKeyCount, held);
}

void KernelBlockFit::count(const QueuedEvent& e) {
  ++entries;
  if (!isNote(e)) return;
  ++notes;
  if (!strayNoteOff(e, held)) ++heldNotes;
}

void KernelBlockFit::settle() {
  fits = entries <= kKernelQueueSlots;
  dropStray = !fits && notes > kKernelQueueSlots;
  notesLeft = std::min(dropStray ? heldNotes : notes, kKernelQueueSlots);
  spare = fits ? kKernelQueueSlots - entries : kKernelQueueSlots - notesLeft;
  std::copy(kernelHeld, kernelHeld + kKeyCount, held);
}

bool KernelBlockFit::takesValue(bool kernelHasIt) {
  if (fits) return true;
  if (kernelHasIt || spare <= 0) return false;
  --spare;
  return true;
}

KernelBlockFit::Note KernelBlockFit::takeNote(const QueuedEvent& e) {
  if (fits) return Note::Send;
  if (dropStray && strayNoteOff(e, held)) return Note::Drop;
  if (notesLeft <= 0) return Note::Wait;
  --notesLeft;
  return Note::Send;
}

}  // namespace ostra
