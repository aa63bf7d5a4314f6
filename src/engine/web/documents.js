// The page's flush of a file: the documents folder is in memory, so a flush writes nothing by
// itself; it marks that the game made a write durable, and the pass that made it ends with a
// copy of the folder to IndexedDB (see Documents.h).
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS', '$IDBFS'],
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      return {{{ cDefine('EBADF') }}};
    }
    if (stream.node && stream.node.mount && stream.node.mount.type === IDBFS) Module.flDocsWritten = true;
    return 0;
  },
});
