// The player's documents folder in IndexedDB (see Documents.h). The folder lives in memory
// (IDBFS's mount, so the database keeps IDBFS's layout and what earlier builds stored still loads),
// but the copies are our own: IDBFS's never listen for `abort`, and its copy reads the store
// through a cursor first, a transaction that needs the page's callbacks to finish. A page frozen
// into the back/forward cache in the middle of one keeps it open for good, and every later
// transaction on the database, the next page's load included, waits behind it.
//
// So a copy here is issued whole in one go: every put and delete of the changes, in one
// read-write transaction, committed at once. It needs nothing more from the page, so it finishes
// even when the page is frozen or closed right after. What is stored is known from the load and
// from the copies issued since; a copy that fails or is aborted forgets what it claimed, so the
// next copy writes those files again. The one transaction that does need the page, the load,
// is aborted when the page is frozen and started again when it comes back.
//
// A copy still open when the page is frozen is not trusted, even when it reports complete once the
// page is back: WebKit drops such a copy after the restore and still fires its `complete`, and the
// copies that follow hold only what changed since (a record's backup without its content file).
// Whatever such a copy claimed is written again after the restore.
//
// The flush of a file marks the folder: the game made a write durable, and the pass that made it
// ends with a copy (fd_sync below).
mergeInto(LibraryManager.library, {
  $FlDocs__deps: ['$FS', '$IDBFS', '$MEMFS', '$PATH'],
  $FlDocs: {
    storeName: 'FILE_DATA',
    // One signature per path as stored: a file's time and size, or 'dir'.
    signature: function (stat) {
      return FS.isDir(stat.mode) ? 'dir' : stat.mtime.getTime() + ':' + stat.size;
    },
    // Every path under the folder with its stat, read synchronously from memory.
    localSet: function (root) {
      const set = {};
      const check = [root];
      while (check.length) {
        const dir = check.pop();
        for (const name of FS.readdir(dir)) {
          if (name === '.' || name === '..') continue;
          const path = PATH.join2(dir, name);
          const stat = FS.stat(path);
          set[path] = stat;
          if (FS.isDir(stat.mode)) check.push(path);
        }
      }
      return set;
    },
    // The database IDBFS would open for this folder: same name, version and store.
    open: function (docs, done) {
      if (docs.db) return done(null, docs.db);
      let request;
      try {
        request = indexedDB.open(docs.path, IDBFS.DB_VERSION);
      } catch (e) {
        return done(e);
      }
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(FlDocs.storeName)
          ? request.transaction.objectStore(FlDocs.storeName) : db.createObjectStore(FlDocs.storeName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => {
        docs.db = request.result;
        // Another page of the game asking for a newer layout: this one lets go.
        docs.db.onversionchange = () => {
          docs.db.close();
          docs.db = null;
        };
        done(null, docs.db);
      };
      request.onerror = (e) => {
        e.preventDefault();
        done(request.error || new Error('cannot open the documents database'));
      };
      request.onblocked = () => console.warn('fortlink: the documents database is held by another page');
    },
    // Reads every stored entry into the folder, in one read-only transaction.
    load: function (docs) {
      const attempt = (docs.loadAttempt = (docs.loadAttempt || 0) + 1);
      const finish = (err) => {
        if (docs.loadAttempt !== attempt || docs.loaded) return;
        docs.loadTx = null;
        if (err) console.error('fortlink: cannot read the stored documents; starting fresh', err);
        docs.loaded = true;
      };
      FlDocs.open(docs, (err, db) => {
        if (err) return finish(err);
        if (docs.loadAttempt !== attempt) return;
        let tx;
        const entries = {};
        try {
          tx = docs.loadTx = db.transaction([FlDocs.storeName], 'readonly');
          tx.objectStore(FlDocs.storeName).openCursor().onsuccess = (event) => {
            const cursor = event.target.result;
            if (!cursor) return;
            entries[cursor.primaryKey] = cursor.value;
            cursor.continue();
          };
        } catch (e) {
          return finish(e);
        }
        tx.oncomplete = () => {
          if (docs.loadAttempt !== attempt) return;
          try {
            FlDocs.restore(docs, entries);
          } catch (e) {
            return finish(e);
          }
          finish(null);
        };
        // An abort by the page being frozen is followed by a new attempt; anything else gives up.
        tx.onabort = () => {
          if (docs.loadAttempt !== attempt || docs.frozen) return;
          finish(tx.error || new Error('the read of the stored documents was aborted'));
        };
      });
    },
    restore: function (docs, entries) {
      // Folders first, then the files inside them.
      for (const path of Object.keys(entries).sort()) {
        if (path !== docs.path && !path.startsWith(docs.path + '/')) continue;
        const entry = entries[path];
        if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
        else if (FS.isFile(entry.mode)) FS.writeFile(path, entry.contents, { canOwn: true });
        else continue;
        FS.chmod(path, entry.mode);
        FS.utime(path, entry.timestamp, entry.timestamp);
        docs.stored[path] = FlDocs.signature(FS.stat(path));
      }
    },
    // Issues one copy of what changed since the last; false when it could not start.
    copy: function (docs) {
      const now = Date.now();
      const local = FlDocs.localSet(docs.path);
      const puts = [], deletes = [];
      for (const path of Object.keys(local).sort()) {
        if (docs.stored[path] !== FlDocs.signature(local[path])) puts.push(path);
      }
      for (const path of Object.keys(docs.stored)) {
        if (!local[path]) deletes.push(path);
      }
      if (!puts.length && !deletes.length) return true;
      if (!docs.db) {
        // The database is opened by the load; without it there is nowhere to copy to.
        FlDocs.open(docs, () => { docs.written = true; });
        return false;
      }
      const started = performance.now();
      const claimed = {};
      let tx;
      try {
        tx = docs.db.transaction([FlDocs.storeName], 'readwrite');
        const store = tx.objectStore(FlDocs.storeName);
        for (const path of puts) {
          const stat = local[path];
          const entry = { timestamp: stat.mtime, mode: stat.mode };
          if (FS.isFile(stat.mode)) {
            const node = FS.lookupPath(path).node;
            // Bytes of their own: the put copies them here and now, and the file's buffer in
            // memory is often larger than the file.
            entry.contents = MEMFS.getFileDataAsTypedArray(node).slice();
          }
          store.put(entry, path);
          claimed[path] = docs.stored[path];
          // A file written in this very millisecond may be written again with the same time:
          // it is not taken as stored, so the next copy writes it once more.
          docs.stored[path] = stat.mtime.getTime() >= now ? 'recent' : FlDocs.signature(stat);
        }
        for (const path of deletes) {
          store.delete(path);
          claimed[path] = docs.stored[path];
          delete docs.stored[path];
        }
        // Committed now, not when the page's turn ends: a page frozen right after (the
        // back/forward cache) would otherwise keep it open for good.
        if (tx.commit) tx.commit();
      } catch (e) {
        if (tx) try { tx.abort(); } catch (ignored) {}
        FlDocs.forget(docs, claimed);
        console.error('fortlink: cannot store the documents; trying again', e);
        return false;
      }
      docs.open.set(tx, claimed);
      tx.oncomplete = () => {
        docs.open.delete(tx);
        docs.lastSyncMs = performance.now() - started;
        docs.syncs += 1;
      };
      const failed = () => {
        if (!docs.open.delete(tx)) return;
        FlDocs.forget(docs, claimed);
        console.error('fortlink: cannot store the documents; trying again', tx.error);
        docs.written = true;
      };
      // A request that fails aborts the whole copy (never one file left out of it): the abort
      // says so.
      tx.onabort = failed;
      for (const path of Object.keys(claimed)) if (docs.stored[path] === 'recent') docs.written = true;
      return true;
    },
    // The page is hidden for good or frozen into the back/forward cache (true), or brought back
    // from it (false). A load still reading would hold the database for every later page: it is
    // given up, and made again when this page comes back. The copies in flight at the freeze are
    // taken as lost once the page is back, and their files copied again.
    freeze: function (docs, frozen) {
      docs.frozen = frozen;
      if (frozen) {
        docs.open.forEach((claimed, tx) => docs.frozenCopies.set(tx, claimed));
        if (!docs.loadTx) return;
        const tx = docs.loadTx;
        docs.loadTx = null;
        docs.loadAttempt += 1;
        try { tx.abort(); } catch (ignored) {}
      } else {
        for (const claimed of docs.frozenCopies.values()) FlDocs.forget(docs, claimed);
        if (docs.frozenCopies.size) docs.written = true;
        docs.frozenCopies.clear();
        if (!docs.loaded && !docs.loadTx) FlDocs.load(docs);
      }
    },
    // What a failed copy claimed is not known to be stored: a put is written again, a delete
    // done again.
    forget: function (docs, claimed) {
      for (const path of Object.keys(claimed)) docs.stored[path] = 'unknown';
    },
  },

  fl_docs_mount__deps: ['$FlDocs'],
  fl_docs_mount: function (folder) {
    const path = UTF8ToString(folder);
    const docs = (Module.flDocs = {
      path: path, loaded: false, written: false, frozen: false, stored: {}, open: new Map(), syncs: 0,
      frozenCopies: new Map(),
      db: null, loadTx: null,
    });
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      console.error('fortlink: cannot mount the documents folder', e);
      docs.loaded = true;
      return;
    }
    if (typeof indexedDB === 'undefined') {
      console.error('fortlink: this browser keeps no documents; starting fresh');
      docs.loaded = true;
      return;
    }
    // Listened for after the page's own pagehide, which suspends the game and starts the copy of
    // what that saved (a copy needs nothing more from the page, so it is left to finish).
    window.addEventListener('pagehide', () => FlDocs.freeze(docs, true));
    window.addEventListener('pageshow', (e) => {
      if (e.persisted) FlDocs.freeze(docs, false);
    });
    FlDocs.load(docs);
  },

  fl_docs_loaded: function () {
    return Module.flDocs && Module.flDocs.loaded ? 1 : 0;
  },

  fl_docs_sync_if_written__deps: ['$FlDocs'],
  fl_docs_sync_if_written: function () {
    const docs = Module.flDocs;
    if (!docs || !docs.loaded) return;
    if (Module.flDocsWritten) {
      Module.flDocsWritten = false;
      docs.written = true;
    }
    if (!docs.written) return;
    docs.written = false;
    if (!FlDocs.copy(docs)) docs.written = true;
  },

  // The page's flush of a file: the documents folder is in memory, so a flush writes nothing by
  // itself; it marks that the game made a write durable.
  fd_sync__deps: ['$SYSCALLS', '$IDBFS'],
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    let stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      return {{{ cDefine('EBADF') }}};
    }
    if (stream.node && stream.node.mount && stream.node.mount.type === IDBFS) Module.flDocsWritten = true;
    return 0;
  },
});
