#include "hosts/web/browser_keys.h"

#include <algorithm>

namespace selfshow {

static_assert(std::count(BrowserModifiers::kNames.begin(), BrowserModifiers::kNames.end(), ' ') + 1 ==
              BrowserModifiers::kCount);

namespace {

struct Position {
  std::string_view code;
  PcKey key;
};

// Each browser key position as the PC keyboard's scan code (set 1); the keys
// a PC keyboard marks E0h have the same code as their twins.
constexpr Position kPositions[] = {
    {"Escape", {0x01}},         {"Digit1", {0x02}},         {"Digit2", {0x03}},        {"Digit3", {0x04}},
    {"Digit4", {0x05}},         {"Digit5", {0x06}},         {"Digit6", {0x07}},        {"Digit7", {0x08}},
    {"Digit8", {0x09}},         {"Digit9", {0x0A}},         {"Digit0", {0x0B}},        {"Minus", {0x0C}},
    {"Equal", {0x0D}},          {"Backspace", {0x0E}},      {"Tab", {0x0F}},           {"KeyQ", {0x10}},
    {"KeyW", {0x11}},           {"KeyE", {0x12}},           {"KeyR", {0x13}},          {"KeyT", {0x14}},
    {"KeyY", {0x15}},           {"KeyU", {0x16}},           {"KeyI", {0x17}},          {"KeyO", {0x18}},
    {"KeyP", {0x19}},           {"BracketLeft", {0x1A}},    {"BracketRight", {0x1B}},  {"Enter", {0x1C}},
    {"KeyA", {0x1E}},           {"KeyS", {0x1F}},           {"KeyD", {0x20}},          {"KeyF", {0x21}},
    {"KeyG", {0x22}},           {"KeyH", {0x23}},           {"KeyJ", {0x24}},          {"KeyK", {0x25}},
    {"KeyL", {0x26}},           {"Semicolon", {0x27}},      {"Quote", {0x28}},         {"Backquote", {0x29}},
    {"Backslash", {0x2B}},      {"KeyZ", {0x2C}},           {"KeyX", {0x2D}},          {"KeyC", {0x2E}},
    {"KeyV", {0x2F}},           {"KeyB", {0x30}},           {"KeyN", {0x31}},          {"KeyM", {0x32}},
    {"Comma", {0x33}},          {"Period", {0x34}},         {"Slash", {0x35}},         {"NumpadMultiply", {0x37}},
    {"Space", {0x39}},          {"F1", {0x3B}},             {"F2", {0x3C}},            {"F3", {0x3D}},
    {"F4", {0x3E}},             {"F5", {0x3F}},             {"F6", {0x40}},            {"F7", {0x41}},
    {"F8", {0x42}},             {"F9", {0x43}},             {"F10", {0x44}},           {"Numpad7", {0x47}},
    {"Numpad8", {0x48}},        {"Numpad9", {0x49}},        {"NumpadSubtract", {0x4A}}, {"Numpad4", {0x4B}},
    {"Numpad5", {0x4C}},        {"Numpad6", {0x4D}},        {"NumpadAdd", {0x4E}},     {"Numpad1", {0x4F}},
    {"Numpad2", {0x50}},        {"Numpad3", {0x51}},        {"Numpad0", {0x52}},       {"NumpadDecimal", {0x53}},
    {"IntlBackslash", {0x56}},  {"F12", {0x58}},            {"NumpadEnter", {0x1C, true}},
    {"NumpadDivide", {0x35, true}}, {"Home", {0x47, true}}, {"ArrowUp", {0x48, true}}, {"PageUp", {0x49, true}},
    {"ArrowLeft", {0x4B, true}}, {"ArrowRight", {0x4D, true}}, {"End", {0x4F, true}}, {"ArrowDown", {0x50, true}},
    {"PageDown", {0x51, true}}, {"Insert", {0x52, true}},   {"Delete", {0x53, true}},
};

// Whether `text` is one character: one UTF-8 lead byte.
bool isOneCharacter(std::string_view text) {
  return !text.empty() &&
         std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }) == 1;
}

}  // namespace

std::optional<PcKey> pcKeyAt(std::string_view code) {
  const auto* found = std::find_if(std::begin(kPositions), std::end(kPositions),
                                   [code](const Position& p) { return p.code == code; });
  if (found == std::end(kPositions)) return std::nullopt;
  return found->key;
}

std::string showKeyCodes() {
  std::string codes = "Pause Cancel";
  for (const Position& p : kPositions) (codes += ' ') += p.code;
  return codes;
}

BrowserKeyMeaning pcMeaningOf(const BrowserKeyPress& press) {
  const BrowserModifiers& held = press.modifiers;
  // Ctrl+Pause is Ctrl-Break; some systems call the key Cancel when Ctrl is held.
  if (press.code == "Pause" || press.code == "Cancel") {
    if (held.control) return CtrlBreakPress{};
    return std::monostate{};
  }
  const std::optional<PcKey> key = pcKeyAt(press.code);
  if (!key) return std::monostate{};
  // To the BIOS, AltGr is the right Alt (some systems report it as Ctrl and
  // Alt); to the layout, it types.
  const bool ctrl = held.control && !held.altGraph;
  const bool alt = held.alt || held.altGraph;
  // A character only where the key types one, as the browser's text input
  // has it: not with Ctrl or Alt.
  const bool types = isOneCharacter(press.key) && !ctrl && (!alt || held.altGraph);
  return PcKeyPress{.key = *key,
                    .state = ShiftState{held.shift, ctrl, alt, held.capsLock, held.numLock},
                    .altGr = held.altGraph,
                    .text = types ? press.key : std::string_view{}};
}

}  // namespace selfshow
