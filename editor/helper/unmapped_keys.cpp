#include "unmapped_keys.h"

#include "editor/webview_protocol.h"

#include <gdk/gdkx.h>

#include <cstdint>
#include <cstring>

namespace ostra::helper {

namespace {

constexpr unsigned long kLastKeysym = 0x1FFFFFFF; // X keysyms have 29 bits

// Translated here, the message is queued as a key event where it was read:
// GDK reads the next X event only once this one is handled, so a key sent
// before or after it keeps its order.
GdkFilterReturn translateUnmappedKey(GdkXEvent* native, GdkEvent* event, gpointer data) {
  const auto& x = *static_cast<const XEvent*>(native);
  const auto type = static_cast<Atom>(reinterpret_cast<uintptr_t>(data));
  if (x.type != ClientMessage || x.xclient.message_type != type) return GDK_FILTER_CONTINUE;
  const long* l = x.xclient.data.l;
  const auto keysym = static_cast<unsigned long>(l[0]);
  if (x.xclient.format != 32 || keysym == 0 || keysym > kLastKeysym || !event->any.window) return GDK_FILTER_REMOVE;

  event->type = l[2] ? GDK_KEY_PRESS : GDK_KEY_RELEASE;
  GdkEventKey& key = event->key;
  key.send_event = TRUE;
  key.time = GDK_CURRENT_TIME;
  key.state = static_cast<guint>(l[1]) & GDK_MODIFIER_MASK;
  key.keyval = static_cast<guint>(keysym);
  key.hardware_keycode = 0; // no key gives it: no key binding matches it either
  key.group = 0;
  key.is_modifier = 0;
  gchar text[8] = {};
  if (const gunichar c = gdk_keyval_to_unicode(key.keyval)) g_unichar_to_utf8(c, text);
  key.string = g_strdup(text);
  key.length = static_cast<gint>(std::strlen(text));
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(event->any.window));
  if (GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr) {
    gdk_event_set_device(event, keyboard);
    gdk_event_set_source_device(event, keyboard);
  }
  return GDK_FILTER_TRANSLATE;
}

} // namespace

void acceptUnmappedKeys(GdkWindow* plugWindow) {
  const Atom type = gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(plugWindow),
                                                          webview::kUnmappedKeyAtom);
  gdk_window_add_filter(plugWindow, translateUnmappedKey,
                        reinterpret_cast<gpointer>(static_cast<uintptr_t>(type)));
}

} // namespace ostra::helper
