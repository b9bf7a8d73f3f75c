#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace selfshow {

// The PC's text screen as the console's writes leave it: rows of cells, each
// a character and its attribute, a cursor, and scrolling at the bottom row.
// The emulated PC's console hands its host UTF-8 text with its control
// characters; a host that draws the screen itself (a canvas, a terminal)
// keeps it here and draws from the cells.
class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kMaxColumns = 80;
  // Light grey on black, the attribute a cleared screen starts with.
  static constexpr std::uint8_t kDefaultAttribute = 0x07;

  struct Cell {
    char32_t character = U' ';
    std::uint8_t attribute = kDefaultAttribute;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
  };

  explicit TextScreen(int columns = kMaxColumns) { clear(columns); }

  // What a mode switch leaves: every cell blank, the cursor home.
  void clear(int columns);
  // The console's text: "\n" ends a line (column 0, a row down, scrolling up
  // on the bottom row), "\r" goes to column 0, "\b" a column back, "\a" (a
  // beep) leaves the screen as it is; a character in the last column wraps.
  void write(std::string_view utf8);

  [[nodiscard]] int columns() const { return columns_; }
  [[nodiscard]] int rows() const { return kRows; }
  [[nodiscard]] const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  [[nodiscard]] int cursorRow() const { return row_; }
  [[nodiscard]] int cursorColumn() const { return column_; }
  // A row's characters as UTF-8, without the blanks at its end.
  [[nodiscard]] std::string rowText(int row) const;

 private:
  [[nodiscard]] std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }
  void put(char32_t character);
  void newLine();

  int columns_ = kMaxColumns;
  int row_ = 0;
  int column_ = 0;
  std::uint8_t attribute_ = kDefaultAttribute;
  std::array<Cell, static_cast<std::size_t>(kRows* kMaxColumns)> cells_{};
};

// The sixteen colours of a text attribute's nibbles (kTextColors), as
// 0xRRGGBB.
[[nodiscard]] std::uint32_t textColor(int index);

}  // namespace selfshow
