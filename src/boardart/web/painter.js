// The page's side of the board painter (WebBoardPainting.cpp): the painter program runs in a
// worker (painter-worker.js), started on the first request and kept for the next ones; each
// answer is kept under its request's number until the game's turn of the loop copies it.
mergeInto(LibraryManager.library, {
  $flPainter: {
    worker: null,
    next: 1,
    jobs: {},  // id -> {progress: 0..1000 or -1, board, backdrop}
    start: function () {
      if (flPainter.worker) return;
      try {
        flPainter.worker = new Worker('painter-worker.js');
      } catch (e) {
        console.warn('board painter: cannot start its worker: ' + e);
        return;
      }
      flPainter.worker.onmessage = function (e) {
        const job = flPainter.jobs[e.data.id];
        if (!job) return;  // forgotten meanwhile
        if (e.data.board) {
          job.board = new Uint32Array(e.data.board);
          job.backdrop = new Uint32Array(e.data.backdrop);
        }
        job.progress = e.data.progress;
      };
      // A worker that fails (its program cannot be fetched) fails every painting it holds.
      flPainter.worker.onerror = function (e) {
        console.warn('board painter: ' + (e.message || 'its worker failed'));
        for (const id in flPainter.jobs) flPainter.jobs[id].progress = -1;
        flPainter.worker = null;
        if (e.preventDefault) e.preventDefault();
      };
    },
  },

  fortlink_painter_request__deps: ['$flPainter'],
  fortlink_painter_request: function (size, number) {
    const id = flPainter.next++;
    flPainter.start();
    flPainter.jobs[id] = { progress: flPainter.worker ? 0 : -1 };
    if (flPainter.worker) flPainter.worker.postMessage({ id: id, size: size, number: number });
    return id;
  },

  fortlink_painter_progress__deps: ['$flPainter'],
  fortlink_painter_progress: function (id) {
    const job = flPainter.jobs[id];
    if (!job) return -1;
    return job.progress >= 1000 && !job.board ? 999 : job.progress;
  },

  // Copies a finished picture (0 the board, 1 the backdrop) of `count` pixels into the program.
  fortlink_painter_copy__deps: ['$flPainter'],
  fortlink_painter_copy: function (id, which, into, count) {
    const job = flPainter.jobs[id];
    const pixels = job && (which === 0 ? job.board : job.backdrop);
    if (!pixels || pixels.length !== count) return 0;
    HEAPU32.set(pixels, into >> 2);
    return 1;
  },

  fortlink_painter_forget__deps: ['$flPainter'],
  fortlink_painter_forget: function (id) {
    const job = flPainter.jobs[id];
    // One still waiting or being painted: the worker drops it if it has not begun it yet.
    if (job && !job.board && job.progress >= 0 && flPainter.worker) flPainter.worker.postMessage({ cancel: id });
    delete flPainter.jobs[id];
  },
});
