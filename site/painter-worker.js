// The board painter's worker: runs the painter program (fortlink-painter.js, the game's own
// painter built for WebAssembly) and answers each request with its progress as it paints, then
// the two pictures' pixels (0xAARRGGBB words). Requests are painted one after the other.
'use strict';

importScripts('fortlink-painter.js');

const BOARD = 960 * 640;
const BACKDROP = 668 * 484;
const painter = FortlinkPainter();
let queue = Promise.resolve();

function paint(m, request) {
  const { id, size, number } = request;
  if (!m._fortlink_painter_begin(size, number)) {
    postMessage({ id, progress: -1 });
    return;
  }
  let progress = 0;
  let last = -1;
  while ((progress = m._fortlink_painter_step()) >= 0 && progress < 1000) {
    if (progress !== last) postMessage({ id, progress });
    last = progress;
  }
  if (progress < 0) {
    postMessage({ id, progress: -1 });
    return;
  }
  const board = m.HEAPU32.slice(m._fortlink_painter_pixels(0) >> 2, (m._fortlink_painter_pixels(0) >> 2) + BOARD);
  const backdrop = m.HEAPU32.slice(m._fortlink_painter_pixels(1) >> 2, (m._fortlink_painter_pixels(1) >> 2) + BACKDROP);
  postMessage({ id, progress: 1000, board: board.buffer, backdrop: backdrop.buffer }, [board.buffer, backdrop.buffer]);
}

onmessage = (e) => {
  queue = queue.then(() => painter.then((m) => paint(m, e.data))).catch((err) => {
    postMessage({ id: e.data.id, progress: -1 });
    console.warn('board painter: ' + err);
  });
};
