// What the program asks of the page's script (Page.cpp, Resources.cpp).
mergeInto(LibraryManager.library, {
  // Hands the page the host it talks to from now on (0: the game has ended).
  fl_page_attach: function (host) {
    Module.flHost = host;
    if (Module.onFortlinkHost) Module.onFortlinkHost(host);
  },

  // 1 while some of the resources fetched after the first load are still on their way (or their
  // list has not arrived). Module.flDeferred is kept by the page's script.
  fl_resources_pending: function () {
    const d = Module.flDeferred;
    return !d || d.pending > 0 ? 1 : 0;
  },
});
