// The page's side of the bridge: messages out through window.ostraHost, and
// each message from the plug-in handed to the handlers of its type.
var Bridge = (function () {
  var host = window.ostraHost;
  var handlers = {};

  function on(type, handler) {
    (handlers[type] = handlers[type] || []).push(handler);
  }

  function send(message) {
    if (host) host.postMessage(message);
  }

  // registered at once, so that nothing sent after "ostra.ready" is missed
  if (host) {
    host.onMessage(function (message) {
      var list = (message && handlers[message.type]) || [];
      for (var i = 0; i < list.length; i++) list[i](message);
    });
  }

  return { on: on, send: send, connected: !!host };
})();
