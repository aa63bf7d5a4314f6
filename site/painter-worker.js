// The board painter's worker: runs the painter program (fortlink-painter.js, the game's own
// painter built for WebAssembly) and answers each request with its progress as it paints, then
// the two pictures' pixels (0xAARRGGBB words).
'use strict';

importScripts('fortlink-painter.js');

const BOARD = 960 * 640;
const BACKDROP = 668 * 484;
const painter = FortlinkPainter();
// Waiting requests, painted one after the other; between two paintings the worker reads its
// messages, so a request the game gave up meanwhile (a player drawing board after board) is
// dropped rather than painted.
const waiting = [];
const cancelled = new Set();
let pumping = false;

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

function pump(m) {
  const request = waiting.shift();
  if (!request) {
    pumping = false;
    return;
  }
  if (!cancelled.delete(request.id)) paint(m, request);
  setTimeout(() => pump(m), 0);
}

onmessage = (e) => {
  if (e.data.cancel) {
    cancelled.add(e.data.cancel);
    return;
  }
  waiting.push(e.data);
  if (pumping) return;
  pumping = true;
  painter.then((m) => setTimeout(() => pump(m), 0)).catch((err) => {
    for (const r of waiting.splice(0)) postMessage({ id: r.id, progress: -1 });
    pumping = false;
    console.warn('board painter: ' + err);
  });
};
