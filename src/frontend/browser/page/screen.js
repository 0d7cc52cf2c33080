// The monitor on the page: the module's pixel bytes (raster.h) painted in the
// phosphor's colours, the card's blinking, and the text screen as text for a
// screen reader (an offscreen live region of the screen's rows).

// The kinds of picture, as in platform/monitor.h.
export const kDark = 0, kText = 1, kGraphics = 2;
export const kKindNames = ['dark', 'text', 'graphics'];

// What each byte shows on the screen (code page 437, the control bytes as pictures).
export const kCp437 =
  " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂" +
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";
export const Cp437Text = (bytes) => Array.from(bytes, (byte) => kCp437[byte]).join('');

export const kPhosphors = { white: [235, 235, 225], green: [60, 255, 110], amber: [255, 176, 0] };
export const kDefaultPhosphor = 'green';
const kLevelShares = [0, 0.4, 0.72, 1];  // black, dim, normal, intense
const kCursorBit = 0x10;
const kBlinkMilliseconds = 160;  // the cursor turns every 8 frames, characters every 16
// The text for a screen reader follows the screen at most this often.
const kTextEveryMilliseconds = 300;

// For each blink phase, the colour of each pixel byte in the phosphor `rgb`.
function MakeColours(rgb) {
  const colourOf = (level) => {
    const [r, g, b] = rgb.map((c) => Math.round(c * kLevelShares[level]));
    return (0xff000000 | (b << 16) | (g << 8) | r) >>> 0;
  };
  return [0, 1, 2, 3].map((phase) => {
    const charactersOn = (phase & 2) === 0, cursorOn = (phase & 1) === 0;
    const table = new Uint32Array(32);
    for (let pixel = 0; pixel < 32; ++pixel) {
      let level = charactersOn ? pixel & 3 : (pixel >> 2) & 3;
      if (cursorOn && (pixel & kCursorBit)) level = 2;
      table[pixel] = colourOf(level);
    }
    return table;
  });
}

export class Screen {
  constructor({ textCanvas, graphicsCanvas, textRegion, highlight }) {
    this.canvases = { [kText]: textCanvas, [kGraphics]: graphicsCanvas };
    this.textRegion = new TextRegion(textRegion, highlight);
    this.shown = null;  // { kind, pixels, width, height, blinks }
    this.blinkPhase = 0;
    this.blinkTimer = null;
    this.images = new Map();
    this.SetPhosphor(kDefaultPhosphor);
  }

  SetPhosphor(name) {
    this.colours = MakeColours(kPhosphors[name]);
    this.Paint();
  }

  // A new picture from the module: `cells` (character, attribute) for a text screen.
  Show(kind, pixels, width, height, blinks, cells, columns) {
    this.shown = { kind, pixels: pixels.slice(), width, height, blinks };
    this.Paint();
    if (blinks && !this.blinkTimer) {
      this.blinkTimer = setInterval(() => {
        this.blinkPhase = (this.blinkPhase + 1) & 3;
        this.Paint();
      }, kBlinkMilliseconds);
    }
    if (!blinks) this.StopBlinking();
    this.textRegion.Follow(kind, cells, columns, width, height);
  }

  StopBlinking() {
    clearInterval(this.blinkTimer);
    this.blinkTimer = null;
  }

  // The kind and size of the picture shown: 'dark', 'text' or 'graphics'.
  Describe() {
    const shown = this.shown;
    return shown && { kind: kKindNames[shown.kind], width: shown.width, height: shown.height };
  }

  Paint() {
    const shown = this.shown;
    if (!shown) return;
    const graphics = shown.kind === kGraphics;
    const canvas = this.canvases[graphics ? kGraphics : kText];
    this.canvases[kGraphics].hidden = !graphics;
    this.canvases[kText].hidden = graphics;
    if (canvas.width !== shown.width) canvas.width = shown.width;
    if (canvas.height !== shown.height) canvas.height = shown.height;
    const context = canvas.getContext('2d');
    // One image a size, painted over each time (a scroll paints 50 a second).
    let image = this.images.get(canvas);
    if (!image || image.width !== shown.width || image.height !== shown.height) {
      image = context.createImageData(shown.width, shown.height);
      image.words = new Uint32Array(image.data.buffer);
      this.images.set(canvas, image);
    }
    const out = image.words;
    const table = this.colours[shown.blinks ? this.blinkPhase : 0];
    const pixels = shown.pixels;
    for (let i = 0; i < pixels.length; ++i) out[i] = table[pixels[i]];
    context.putImageData(image, 0, 0);
  }
}

// The screen's rows as text, one element a row, so that a screen reader reads
// what changed: the list, the panel, the messages; and beside them what is in
// reverse video (the list's entry, the panel's parameter), which no row's text
// shows. Updated at most every kTextEveryMilliseconds, and always with the
// latest screen.
class TextRegion {
  constructor(element, highlight) {
    this.element = element;
    this.highlight = highlight;
    this.rows = [];
    this.wanted = [];
    this.wantedHighlight = '';
    this.timer = null;
    this.lastAt = -Infinity;
  }

  Follow(kind, cells, columns, width, height) {
    this.wanted = [];
    this.wantedHighlight = '';
    if (kind === kText && columns > 0) {
      const runs = [];
      for (let at = 0; at + columns * 2 <= cells.length; at += columns * 2) {
        let text = '', run = '';
        for (let column = 0; column <= columns; ++column) {
          const reversed = column < columns && (cells[at + column * 2 + 1] & 0x77) === 0x70;
          if (column < columns) text += kCp437[cells[at + column * 2]];
          if (reversed) run += kCp437[cells[at + column * 2]];
          else if (run) {
            // A marker of one cell (the panel's O) is read in its row.
            if (run.trim().length > 1) runs.push(run.trim());
            run = '';
          }
        }
        this.wanted.push(text);
      }
      if (runs.length > 0) this.wantedHighlight = `Evidenziato: ${runs.join(', ')}`;
    } else if (kind === kGraphics) {
      this.wanted = [`Schermo grafico: l'immagine, ${width}x${height} punti.`];
    }
    const wait = this.lastAt + kTextEveryMilliseconds - performance.now();
    if (wait <= 0) this.Write();
    else if (!this.timer) this.timer = setTimeout(() => this.Write(), wait);
  }

  Write() {
    clearTimeout(this.timer);
    this.timer = null;
    this.lastAt = performance.now();
    const wanted = this.wanted;
    while (this.element.children.length > wanted.length) this.element.lastElementChild.remove();
    while (this.element.children.length < wanted.length) this.element.append(document.createElement('div'));
    wanted.forEach((row, i) => {
      // The cells' blanks as they are, so that the text is the screen's, column for column.
      if (this.rows[i] !== row) this.element.children[i].textContent = row;
    });
    this.rows = wanted.slice();
    if (this.highlight.textContent !== this.wantedHighlight) this.highlight.textContent = this.wantedHighlight;
  }
}
