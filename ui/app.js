// The editor page: parameters, factory voices, state, bank, diagnostics.
// It registers its handlers first, builds the panels, then says it is ready.
(function () {
  var send = Bridge.send;
  var el = Panels.element;
  var byId = function (id) { return document.getElementById(id); };
  var voices = [];
  var paramRows = [];
  var ccBindings = [];
  var savedState = null;
  var kSavedStateKey = 'lyrane.savedState';

  function status(text, ok) {
    var s = byId('status');
    s.textContent = text;
    s.classList.toggle('ok', !!ok);
  }

  function facts(target, pairs) {
    var list = byId(target);
    list.textContent = '';
    pairs.forEach(function (pair) {
      if (pair[1] === undefined || pair[1] === null || pair[1] === '') return;
      list.appendChild(el('dt', '', pair[0]));
      list.appendChild(el('dd', '', typeof pair[1] === 'object' ? JSON.stringify(pair[1]) : String(pair[1])));
    });
  }

  // Tabs
  byId('tabs').addEventListener('click', function (event) {
    var name = event.target.getAttribute('data-tab');
    if (!name) return;
    document.querySelectorAll('.tabs button').forEach(function (b) { b.classList.toggle('active', b === event.target); });
    document.querySelectorAll('.tab').forEach(function (t) { t.classList.toggle('active', t.id === 'tab-' + name); });
  });

  // Factory voices. The selector's first entry stands for what is loaded
  // when that is no factory voice: the initial voice, or a bank's preset.
  var kInitVoice = 'Init voice';
  function voiceIndex() { return byId('voice-select').selectedIndex - 1; }
  function selectVoice(index) {
    if (index < 0 || index >= voices.length) return;
    byId('voice-select').selectedIndex = index + 1;
    send({ type: 'ostra.loadFactoryPreset', id: voices[index].id });
  }
  byId('voice-select').addEventListener('change', function () { selectVoice(voiceIndex()); });
  byId('voice-prev').addEventListener('click', function () { selectVoice(voiceIndex() - 1); });
  byId('voice-next').addEventListener('click', function () { selectVoice(voiceIndex() + 1); });

  // The loaded voice as the controller's preset state names it.
  function showLoadedVoice(state) {
    var id = (state && state.currentId) || '';
    var select = byId('voice-select');
    var other = select.options[0];
    for (var i = 0; id && i < voices.length; i++) {
      if (voices[i].id === id) {
        select.selectedIndex = i + 1;
        return;
      }
    }
    other.textContent = id ? (state.currentName || id) : kInitVoice;
    select.selectedIndex = 0;
  }

  function showVoices(list, state) {
    voices = list;
    var select = byId('voice-select');
    select.textContent = '';
    var other = el('option', '', kInitVoice);
    other.value = '';
    other.disabled = true;
    select.appendChild(other);
    list.forEach(function (voice, i) {
      var option = el('option', '', (i + 1) + '  ' + voice.name);
      option.value = voice.id;
      select.appendChild(option);
    });
    showLoadedVoice(state);
  }

  // State
  function rememberState(state) {
    savedState = state;
    byId('state-restore').disabled = false;
    try { localStorage.setItem(kSavedStateKey, JSON.stringify(state)); } catch (e) { /* storage is optional */ }
  }
  try {
    var kept = localStorage.getItem(kSavedStateKey);
    if (kept) rememberState(JSON.parse(kept));
  } catch (e) { /* a bad entry is simply not offered */ }
  byId('state-save').addEventListener('click', function () { send({ type: 'ostra.getState' }); });
  byId('state-restore').addEventListener('click', function () {
    if (savedState) send({ type: 'ostra.setState', state: savedState });
  });

  // Keys: one octave from middle C
  (function buildKeys() {
    var keys = byId('keys');
    var whites = [0, 2, 4, 5, 7, 9, 11, 12];
    var blacks = { 1: 0, 3: 1, 6: 3, 8: 4, 10: 5 };
    function key(note, className, left) {
      var k = el('div', 'key ' + className);
      if (left !== undefined) k.style.left = left + '%';
      var down = false;
      k.addEventListener('pointerdown', function (e) {
        down = true;
        k.classList.add('down');
        k.setPointerCapture(e.pointerId);
        send({ type: 'ostra.noteOn', note: 60 + note, velocity: 100 });
      });
      function up() {
        if (!down) return;
        down = false;
        k.classList.remove('down');
        send({ type: 'ostra.noteOff', note: 60 + note });
      }
      k.addEventListener('pointerup', up);
      k.addEventListener('lostpointercapture', up);
      keys.appendChild(k);
    }
    whites.forEach(function (n) { key(n, 'white'); });
    Object.keys(blacks).forEach(function (n) {
      key(Number(n), 'black', (blacks[n] + 1) * (100 / whites.length) - 3.5);
    });
  })();

  // MIDI controller map
  function showCcMap(map) {
    ccBindings = (map && map.bindings) || [];
    var body = byId('ccmap').querySelector('tbody');
    body.textContent = '';
    ccBindings.forEach(function (b) {
      var tr = el('tr');
      tr.appendChild(el('td', '', b.cc));
      tr.appendChild(el('td', '', b.path));
      tr.appendChild(el('td', '', b.channel === undefined ? 'any' : b.channel));
      body.appendChild(tr);
    });
  }
  byId('cc-add').addEventListener('click', function () {
    var cc = Number(byId('cc-number').value);
    if (!(cc >= 0 && cc <= 127)) return;
    var bindings = ccBindings.filter(function (b) { return b.cc !== cc; }).map(function (b) {
      return { cc: b.cc, path: b.path };
    });
    bindings.push({ cc: cc, path: byId('cc-path').value });
    send({ type: 'ostra.setCcMap', map: { version: 1, bindings: bindings } });
  });
  byId('cc-clear').addEventListener('click', function () {
    send({ type: 'ostra.setCcMap', map: { version: 1, bindings: [] } });
  });

  // Bank
  byId('bank-load').addEventListener('click', function () {
    send({
      type: 'ostra.loadBank',
      source: byId('bank-source').value,
      bankPath: byId('bank-path').value,
      url: byId('bank-url').value,
      sha256: byId('bank-sha').value,
      instrument: byId('bank-instrument').value
    });
  });
  byId('bank-pick').addEventListener('click', function () { send({ type: 'ostra.pickFolder' }); });
  byId('bank-refresh').addEventListener('click', function () { send({ type: 'ostra.getBankState' }); });
  byId('pads-apply').addEventListener('click', function () {
    try {
      send({ type: 'ostra.setPadOverrides', pads: JSON.parse(byId('pads').value) });
      byId('bank-message').textContent = 'pad overrides sent';
    } catch (e) {
      byId('bank-message').textContent = 'the pad overrides are not JSON: ' + e.message;
    }
  });

  function showBankState(m) {
    var runtime = m.runtime || {};
    facts('bank-facts', [
      ['Reason', m.reason],
      ['Source', runtime.source],
      ['Location', runtime.locator],
      ['Instrument', runtime.instrument && runtime.instrument.name],
      ['Positionings', runtime.positionings && runtime.positionings.length]
    ]);
    var list = byId('bank-presets');
    list.textContent = '';
    var bankScoped = m.presets && m.presets.bankScoped;
    ((m.presets && m.presets.items) || []).forEach(function (preset) {
      var item = el('li');
      var button = el('button', '', preset.name || preset.id);
      button.addEventListener('click', function () {
        send(bankScoped ? { type: 'ostra.loadBankPreset', id: preset.id }
                        : { type: 'ostra.loadFactoryPreset', id: preset.id });
      });
      item.appendChild(button);
      list.appendChild(item);
    });
    if (m.pads) byId('pads').value = JSON.stringify(m.pads, null, 2);
    byId('bank-message').textContent = m.error ? 'error: ' + m.error.code + ' (' + m.error.requestedId + ')' : '';
  }

  // Diagnostics
  function showHealth(report) {
    if (!report) return;
    facts('health', [
      ['Status', report.status],
      ['Lifecycle', report.lifecycle],
      ['Records', report.counters && report.counters.diagnostics],
      ['Dropped', report.counters && report.counters['diagnostics.dropped']]
    ]);
    var list = byId('health-records');
    list.textContent = '';
    (report.diagnostics || []).forEach(function (d) {
      list.appendChild(el('li', '', '#' + d.sequence + ' ' + d.severity + ' ' + d.code + ': ' + d.message));
    });
  }

  function showLifecycle(events) {
    var log = byId('lifecycle');
    (events || []).forEach(function (e) {
      var text = '#' + e.seq + ' ' + e.kind + (e.detail ? ' ' + JSON.stringify(e.detail) : '');
      log.insertBefore(el('li', '', text), log.firstChild);
    });
    while (log.children.length > 200) log.removeChild(log.lastChild);
  }

  byId('diag-subscribe').addEventListener('change', function (e) {
    send(e.target.checked ? { type: 'ostra.diag.subscribe', feeds: ['lifecycle', 'transport', 'host'], hz: 30 }
                          : { type: 'ostra.diag.unsubscribe' });
  });
  byId('diag-stimulus').addEventListener('click', function () {
    send({ type: 'ostra.diag.stimulus', stimulus: { kind: 'probe' } });
  });

  // Messages from the plug-in
  Bridge.on('ostra.hello', function (m) {
    byId('version').textContent = m.plugin ? m.plugin.version : '';
    (m.params || []).forEach(function (p) { Controls.show(p.path, p.value); });
    showVoices(m.factoryPresets || [], m.presetState);
    showCcMap(m.ccMap);
    showHealth(m.runtimeHealth);
    var identity = m.identity || {};
    var host = m.host || {};
    facts('identity', [
      ['Module', identity.moduleId], ['Version', identity.version], ['Target', identity.target],
      ['Host', host.hostName], ['Sample rate', host.sampleRate], ['Block', host.maxBlockFrames],
      ['Process mode', host.processMode]
    ]);
    status('connected', true);
    send({ type: 'ostra.getBankState' });
  });
  Bridge.on('ostra.paramChanged', function (m) { Controls.show(m.path, m.value); });
  Bridge.on('ostra.presetState', function (m) { showLoadedVoice(m.presetState); });
  Bridge.on('ostra.state', function (m) {
    rememberState(m.state);
    status('state saved (' + JSON.stringify(m.state).length + ' bytes)', true);
  });
  Bridge.on('ostra.bankState', showBankState);
  Bridge.on('ostra.folderPicked', function (m) {
    if (m.ok) byId('bank-path').value = m.path;
    byId('bank-message').textContent = m.ok ? 'folder: ' + m.path : m.cancelled ? 'cancelled' : m.error;
  });
  Bridge.on('ostra.ccMapChanged', function (m) { showCcMap(m.map); });
  Bridge.on('ostra.runtimeDiagnostics', function (m) { showHealth(m.report); });
  Bridge.on('ostra.lifecycle', function (m) { showLifecycle(m.events); });
  Bridge.on('ostra.transport', function (m) {
    var f = m.frame || {};
    var s = f.state || {};
    var sig = s.timeSignature ? s.timeSignature.numerator + '/' + s.timeSignature.denominator : '';
    facts('transport', [['Source', f.source], ['Playing', s.playing], ['Tempo', s.tempo], ['Signature', sig],
                        ['Position (ppq)', s.ppqPosition], ['Samples', s.projectTimeSamples]]);
  });
  Bridge.on('ostra.hostChanged', function (m) {
    if (m.host) showLifecycle([{ seq: m.event ? m.event.seq : '-', kind: 'hostChanged', detail: m.host }]);
  });

  // Build, then greet
  fetch('params.json')
    .then(function (response) { return response.json(); })
    .then(function (rows) {
      paramRows = rows;
      Panels.build(rows);
      var ccPath = byId('cc-path');
      rows.forEach(function (row) {
        var option = el('option', '', row.path);
        option.value = row.path;
        ccPath.appendChild(option);
      });
    })
    .catch(function (error) { status('parameter list missing: ' + error.message); })
    .then(function () {
      if (!Bridge.connected) {
        status('no plug-in bridge (open this page in the plug-in)');
        return;
      }
      send({ type: 'ostra.ready' });
    });
})();
