// The script every page document gets first: window.ostraHost, the page's
// side of the bridge. Page handlers receive each message as an object.
#pragma once

namespace ostra::helper {

inline constexpr const char* kBootstrapScript = R"JS((function () {
  if (window.ostraHost) return;
  var handlers = [];
  window.ostraHost = {
    postMessage: function (message) {
      window.webkit.messageHandlers.ostra.postMessage(JSON.stringify(message));
    },
    onMessage: function (handler) {
      handlers.push(handler);
    },
    _deliver: function (message) {
      var list = handlers.slice();
      for (var i = 0; i < list.length; i++) {
        try {
          list[i](message);
        } catch (error) {
          console.error(error);
        }
      }
    }
  };
})();
)JS";

} // namespace ostra::helper
