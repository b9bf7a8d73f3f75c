// ---- The screen: the picture at its own size, which the browser enlarges
// to its 4:3 rectangle; the text screen's cells over it. A page whose browser gives no
// 2D canvas shows the text screen as text, and no picture.
const canvas = document.getElementById("screen");
const context = canvas.getContext("2d", { alpha: false });
const textCanvas = document.getElementById("text");  // over the picture, at the rectangle's own size
const textContext = textCanvas.getContext("2d");
const textElement = document.getElementById("text-screen");
let frame = null;  // the picture, as the canvas takes it
let text = { columns: 80, rows: 25, lines: [], cells: [] };

function hasScreen() {
  return context !== null && textContext !== null;
}

function setVideoMode(mode) {
  status.videoMode = mode;
}

// The text screen's cells, row by row: each a character's code point and its
// attribute, whose nibbles index `palette` (0xRRGGBB) for the foreground and
// the background.
function setText(characters, attributes, columns, rows, palette) {
  const color = (index) => "#" + palette[index].toString(16).padStart(6, "0");
  const cells = [];
  const lines = [];
  for (let row = 0; row < rows; ++row) {
    let line = "";
    for (let column = 0; column < columns; ++column) {
      const i = row * columns + column;
      const character = String.fromCodePoint(characters[i]);
      line += character;
      if (character !== " " || attributes[i] >> 4 !== 0) {
        cells.push({ row, column, character, foreground: color(attributes[i] & 0x0f),
                     background: attributes[i] >> 4 === 0 ? null : color((attributes[i] >> 4) & 0x07) });
      }
    }
    lines.push(line.trimEnd());
  }
  text = { columns, rows, lines, cells };
  textDrawnAt = null;
  if (!hasScreen()) {
    textElement.textContent = lines.join("\n").trimEnd();
    textElement.hidden = false;
  }
}

// The part of the page the screen may take (the page's style says which),
// its size in real pixels; `place` puts rectangles within it.
const screenArea = document.getElementById("screen-area");
let areaOrigin = [0, 0];
function screenSize() {
  const ratio = window.devicePixelRatio || 1;
  const box = screenArea.getBoundingClientRect();
  areaOrigin = [box.left, box.top];
  return [Math.max(1, Math.round(box.width * ratio)), Math.max(1, Math.round(box.height * ratio))];
}

// A canvas takes the rectangle (in real pixels, within the screen's area) on
// the page, drawn at its own size; the browser scales it to the rectangle.
function place(target, x, y, width, height, drawnWidth, drawnHeight) {
  if (target.width !== drawnWidth || target.height !== drawnHeight) {
    target.width = drawnWidth;
    target.height = drawnHeight;
  }
  const ratio = window.devicePixelRatio || 1;
  const style = target.style;
  style.left = `${areaOrigin[0] + x / ratio}px`;
  style.top = `${areaOrigin[1] + y / ratio}px`;
  style.width = `${width / ratio}px`;
  style.height = `${height / ratio}px`;
}

// The text screen over the picture, drawn again only when it or its
// rectangle changed: most frames carry no text.
let textDrawnAt = null;
function drawText(x, y, width, height) {
  const at = `${x},${y},${width},${height}`;
  if (textDrawnAt === at) return;
  textDrawnAt = at;
  // A blank screen, the picture's usual case, needs no canvas at all.
  textCanvas.hidden = text.cells.length === 0;
  if (textCanvas.hidden) return;
  place(textCanvas, x, y, width, height, width, height);
  textContext.clearRect(0, 0, width, height);
  const cellWidth = width / text.columns;
  const cellHeight = height / text.rows;
  textContext.font = `${Math.max(1, Math.floor(cellHeight * 0.9))}px monospace`;
  textContext.textBaseline = "middle";
  for (const cell of text.cells) {
    const left = cell.column * cellWidth;
    if (cell.background) {
      textContext.fillStyle = cell.background;
      textContext.fillRect(left, cell.row * cellHeight, cellWidth, cellHeight);
    }
    textContext.fillStyle = cell.foreground;
    textContext.fillText(cell.character, left, (cell.row + 0.5) * cellHeight, cellWidth);
  }
}

// The picture goes in at its own size, and the browser enlarges it to the
// rectangle, nearest-neighbour (the page's style says so): the page itself
// draws no pixel more than the picture's.
function presentPicture(rgba, pictureWidth, pictureHeight, x, y, width, height) {
  place(canvas, x, y, width, height, pictureWidth, pictureHeight);
  canvas.style.visibility = "";
  if (!frame || frame.width !== pictureWidth || frame.height !== pictureHeight) {
    frame = context.createImageData(pictureWidth, pictureHeight);
  }
  frame.data.set(rgba);
  context.putImageData(frame, 0, 0);
  drawText(x, y, width, height);
}

// Text mode: the text screen alone, on black.
function presentText(x, y, width, height) {
  if (!hasScreen()) return;
  canvas.style.visibility = "hidden";  // the page's black shows through
  drawText(x, y, width, height);
}
