#include "hosts/web/browser_keys.h"

#include <algorithm>

namespace selfshow {

static_assert(std::count(BrowserModifiers::kNames.begin(), BrowserModifiers::kNames.end(), ' ') + 1 ==
              BrowserModifiers::kCount);

namespace {

// Whether `text` is one character: one UTF-8 lead byte.
bool isOneCharacter(std::string_view text) {
  return !text.empty() && std::count_if(text.begin(), text.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }) == 1;
}

}  // namespace

KeyEvent browserKeyEvent(const BrowserKeyPress& press) {
  const BrowserModifiers& held = press.modifiers;
  // Ctrl+Pause is Ctrl-Break; some systems call the key Cancel when Ctrl is held.
  if (press.code == "Pause" || press.code == "Cancel") {
    return held.control ? KeyEvent::hostKey(KeyEvent::Meaning::CtrlBreak) : KeyEvent{};
  }
  const std::optional<PcKey> key = pcKeyOfCode(press.code);
  if (!key) return {};
  // Some systems report AltGr as Ctrl and Alt too: neither is then held.
  const KeyModifiers keys{.shift = held.shift,
                          .ctrl = held.control && !held.altGraph,
                          .leftAlt = held.alt && !held.altGraph,
                          .altGr = held.altGraph,
                          .capsLock = held.capsLock,
                          .numLock = held.numLock};
  // A character only where the key types one, as the browser's text input
  // has it: not with Ctrl or Alt.
  const bool types = isOneCharacter(press.key) && !keys.ctrl && !keys.leftAlt;
  return KeyEvent::pcKey(*key, keys, types ? press.key : std::string_view{});
}

}  // namespace selfshow
