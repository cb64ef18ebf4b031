// The scripted page of the editor's end-to-end test: it drives one round trip
// through the bridge and then reports what came back, as a page message of
// its own type ("ostra.test.report"), which the controller ignores.
(function () {
  var host = window.ostraHost;
  var log = document.getElementById('log');
  var report = {
    origin: location.origin,
    hellos: 0, helloParams: -1, helloPresets: -1, helloAlgorithm: null,
    echoesBeforeState: 0, states: 0, stateAlgorithm: null,
    paramChangedAfterVoice: 0, voiceAlgorithm: null,
    secondHandlerRan: 0, cssType: '', missingRejected: false, climbRejected: false
  };
  var phase = 'hello';

  function note(text) { log.textContent += text + '\n'; }
  function post(m) { host.postMessage(m); }
  function finish() {
    // one oversized message first: the view drops it and keeps the channel
    post({ type: 'ostra.test.big', pad: new Array(1500 * 1024).join('x') });
    post({ type: 'ostra.test.report', report: report });
    note('reported');
  }

  // a handler that throws must not keep the next one from the message
  host.onMessage(function () { throw new Error('the first handler throws on purpose'); });
  host.onMessage(function (m) {
    report.secondHandlerRan++;
    note(m.type);
    if (m.type === 'ostra.hello' && phase === 'hello') {
      report.hellos++;
      report.helloParams = m.params.length;
      report.helloPresets = m.factoryPresets.length;
      report.helloAlgorithm = m.params[0].path;
      phase = 'state';
      post({ type: 'ostra.beginEdit', path: 'voice.algorithm' });
      post({ type: 'ostra.setParam', path: 'voice.algorithm', value: 5 });
      post({ type: 'ostra.endEdit', path: 'voice.algorithm' });
      post({ type: 'ostra.getState' });
    } else if (m.type === 'ostra.paramChanged' && phase === 'state') {
      report.echoesBeforeState++;
    } else if (m.type === 'ostra.state' && phase === 'state') {
      report.states++;
      report.stateAlgorithm = m.state.params['voice.algorithm'];
      phase = 'voice';
      post({ type: 'ostra.loadFactoryPreset', id: 'mark-i-rom1b-01' });
    } else if (m.type === 'ostra.paramChanged' && phase === 'voice') {
      report.paramChangedAfterVoice++;
      if (m.path === 'voice.algorithm') report.voiceAlgorithm = m.value;
      if (report.paramChangedAfterVoice === 164) {
        phase = 'done';
        setTimeout(finish, 150); // time for any stray extra message to arrive
      }
    }
  });

  Promise.all([
    fetch('test.css').then(function (r) { report.cssType = r.headers.get('content-type') || ''; }),
    fetch('missing.js').then(function () {}, function () { report.missingRejected = true; }),
    fetch('..%2F..%2F..%2Fetc%2Fpasswd').then(function () {}, function () { report.climbRejected = true; })
  ]).then(function () { post({ type: 'ostra.ready' }); });
})();
