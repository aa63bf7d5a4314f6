// What the program asks of the page's script (Page.cpp, Resources.cpp).
mergeInto(LibraryManager.library, {
  // Hands the page the host it talks to from now on (0: the game has ended).
  fl_page_attach: function (host) {
    Module.flHost = host;
    if (Module.onFortlinkHost) Module.onFortlinkHost(host);
  },

  // Offers `length` bytes at `bytes` as a download named `name` (a blob behind a link, clicked):
  // a finished match exported from its replay. 1 when the browser took it.
  fl_offer_download: function (name, bytes, length) {
    try {
      const data = HEAPU8.slice(bytes, bytes + length);
      const url = URL.createObjectURL(new Blob([data], { type: "application/json" }));
      const link = document.createElement("a");
      link.href = url;
      link.download = UTF8ToString(name);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // 1 while some of the resources fetched after the first load are still on their way (or their
  // list has not arrived). Module.flDeferred is kept by the page's script.
  fl_resources_pending: function () {
    const d = Module.flDeferred;
    return !d || d.pending > 0 ? 1 : 0;
  },
});
