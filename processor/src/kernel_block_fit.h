// How the entries of one kernel block share the kernel's event queue.
#pragma once

#include "processor/kernel_engine.h"

namespace ostra {

inline constexpr int kKernelQueueSlots = 64;
inline constexpr int kKeyCount = 128;

// When a kernel block's entries fit the kernel's queue, each takes its slot as
// it comes and republication gets the slots left over. When they do not, the
// notes go first: values the kernel already has are not sent, other values
// take the slots the notes leave and the rest reach the kernel through
// republication a kernel block later, and notes beyond the queue wait for the
// start of the next kernel block in their order, ahead of what republication
// sends there (however many kernel blocks they wait). When the notes alone
// overflow the queue (a panic over every key and channel), note-offs for keys
// that nothing holds are dropped.
//
// Use: count() every entry of the block in order, settle(), then ask for
// each entry in the same order as it is sent.
class KernelBlockFit {
 public:
  enum class Note { Send, Wait, Drop };

  // `held`: the keys the kernel holds now, by note number.
  explicit KernelBlockFit(const bool (&held)[kKeyCount]);

  void count(const QueuedEvent& e);
  void settle();

  // Slots republication may take at frame 0, and how many it took.
  int republicationRoom() const { return fits ? spare : 0; }
  void republished(int sent) { spare -= sent; }

  // A parameter point: true sends it, false leaves it to republication.
  bool takesValue(bool kernelHasIt);
  // A factory voice: how many of its values may be sent, and how many were.
  int programRoom() const { return fits ? spare + 1 : spare; }
  void programSent(int sent) { spare -= fits ? sent - 1 : sent; }
  Note takeNote(const QueuedEvent& e);

 private:
  const bool (&kernelHeld)[kKeyCount];
  bool held[kKeyCount];  // as the notes before the current one leave the keys
  int entries = 0;
  int notes = 0;
  int heldNotes = 0;  // notes left once the stray note-offs are dropped
  bool fits = true;
  bool dropStray = false;
  int spare = 0;      // fitting: slots no entry takes; else: slots for values
  int notesLeft = 0;  // not fitting: notes the kernel still takes
};

}  // namespace ostra
