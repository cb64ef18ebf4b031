// The engine's queue sort: insertion sort, so that equal keys keep the host's order.
#pragma once

#include "processor/kernel_engine.h"

namespace ostra {

template <class Key>
void stableSortEvents(QueuedEvent* events, int count, Key key) {
  for (int i = 1; i < count; ++i) {
    QueuedEvent e = events[i];
    int j = i - 1;
    while (j >= 0 && key(events[j]) > key(e)) {
      events[j + 1] = events[j];
      --j;
    }
    events[j + 1] = e;
  }
}

}  // namespace ostra
