// Where the picture's pixels go: every frame pixel becomes a square of k x k
// device pixels, k a whole number, so lines keep one width at any device
// pixel ratio. The canvas spans whole CSS pixels; its backing store has the
// device pixels under them, with the picture centred in it and black around.

// Device pixels per frame pixel at a device pixel ratio.
export function pixelsPerFramePixel(ratio) {
  return Math.max(1, Math.floor(ratio + 1e-6));
}

// The room for the picture in frame pixels, from the room in CSS pixels.
export function roomInFramePixels(cssWidth, cssHeight, ratio) {
  const k = pixelsPerFramePixel(ratio);
  return [Math.max(0, Math.floor((cssWidth * ratio) / k)), Math.max(0, Math.floor((cssHeight * ratio) / k))];
}

// The canvas for a picture of width x height frame pixels.
export function pictureLayout(width, height, ratio) {
  const k = pixelsPerFramePixel(ratio);
  const cssWidth = Math.ceil((width * k) / ratio - 1e-6);
  const cssHeight = Math.ceil((height * k) / ratio - 1e-6);
  const backingWidth = Math.max(width * k, Math.round(cssWidth * ratio));
  const backingHeight = Math.max(height * k, Math.round(cssHeight * ratio));
  return {
    k, ratio, width, height, cssWidth, cssHeight, backingWidth, backingHeight,
    left: Math.floor((backingWidth - width * k) / 2),
    top: Math.floor((backingHeight - height * k) / 2),
  };
}

// A point over the canvas (CSS pixels from its corner) in frame pixels.
export function toFramePixels(layout, x, y) {
  return [Math.floor((x * layout.ratio - layout.left) / layout.k), Math.floor((y * layout.ratio - layout.top) / layout.k)];
}

// A frame pixel's corner in CSS pixels from the canvas's corner.
export function toCssPixels(layout, x, y) {
  return [(x * layout.k + layout.left) / layout.ratio, (y * layout.k + layout.top) / layout.ratio];
}
