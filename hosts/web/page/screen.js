// ---- The screen: the picture, enlarged by whole numbers with
// nearest-neighbour (each pixel the same size), then smoothed to its
// rectangle; the text screen's cells over it. A page whose browser gives no
// 2D canvas shows the text screen as text, and no picture.
const canvas = document.getElementById("screen");
const context = canvas.getContext("2d", { alpha: false });
const textElement = document.getElementById("text-screen");
let frame = null;  // the picture at its own size, and its enlargement
let text = { columns: 80, rows: 25, lines: [], cells: [] };

function hasScreen() {
  return context !== null;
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
  if (!context) {
    textElement.textContent = lines.join("\n").trimEnd();
    textElement.hidden = false;
  }
}

function screenSize() {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  return [width, height];
}

function clearScreen() {
  context.fillStyle = "#000";
  context.fillRect(0, 0, canvas.width, canvas.height);
}

function drawText(x, y, width, height) {
  const cellWidth = width / text.columns;
  const cellHeight = height / text.rows;
  context.font = `${Math.max(1, Math.floor(cellHeight * 0.9))}px monospace`;
  context.textBaseline = "middle";
  for (const cell of text.cells) {
    const left = x + cell.column * cellWidth;
    if (cell.background) {
      context.fillStyle = cell.background;
      context.fillRect(left, y + cell.row * cellHeight, cellWidth, cellHeight);
    }
    context.fillStyle = cell.foreground;
    context.fillText(cell.character, left, y + (cell.row + 0.5) * cellHeight, cellWidth);
  }
}

function pictureCanvases(pictureWidth, pictureHeight) {
  if (!frame || frame.image.width !== pictureWidth || frame.image.height !== pictureHeight) {
    const picture = document.createElement("canvas");
    picture.width = pictureWidth;
    picture.height = pictureHeight;
    const pictureContext = picture.getContext("2d");
    const enlarged = document.createElement("canvas");
    frame = { picture, pictureContext, image: pictureContext.createImageData(pictureWidth, pictureHeight),
              enlarged, enlargedContext: enlarged.getContext("2d") };
  }
  return frame;
}

function presentPicture(rgba, pictureWidth, pictureHeight, x, y, width, height, upscaleX, upscaleY) {
  const { picture, pictureContext, image, enlarged, enlargedContext } = pictureCanvases(pictureWidth, pictureHeight);
  image.data.set(rgba);
  pictureContext.putImageData(image, 0, 0);
  if (enlarged.width !== pictureWidth * upscaleX || enlarged.height !== pictureHeight * upscaleY) {
    enlarged.width = pictureWidth * upscaleX;
    enlarged.height = pictureHeight * upscaleY;
  }
  enlargedContext.imageSmoothingEnabled = false;
  enlargedContext.drawImage(picture, 0, 0, enlarged.width, enlarged.height);
  clearScreen();
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "low";  // bilinear: softens no more than a pixel at each edge
  context.drawImage(enlarged, x, y, width, height);
  drawText(x, y, width, height);
}

function presentText(x, y, width, height) {
  if (!context) return;
  clearScreen();
  drawText(x, y, width, height);
}
