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

  // 1 while a scene change must wait for resources fetched after the first load (or their list
  // has not arrived). Module.flDeferred is kept by the page's script.
  fl_resources_pending: function () {
    const d = Module.flDeferred;
    return !d || !d.listed || d.holding > 0 ? 1 : 0;
  },

  // Where a picture stands on its way (engine::web::Arrival): 0 here (or never listed), 1 still
  // to come, 2 a board's picture that comes when asked for.
  fl_resource_arrival: function (file) {
    const d = Module.flDeferred;
    return d ? d.arrival(UTF8ToString(file)) : 1;
  },

  // Asks for these files (one a line) before anything else still to come; with sceneWaits the
  // next scene change waits for them.
  fl_resources_want: function (files, sceneWaits) {
    const d = Module.flDeferred;
    if (d) d.want(UTF8ToString(files).split("\n").filter(function (f) { return f; }), sceneWaits !== 0);
  },
});
