// One control per parameter, chosen by its kind: a slider for a range, a list
// for named options, a switch for on/off. Values on the wire are plain values.
var Controls = (function () {
  var byPath = {};

  function decimalsFor(row) {
    if (row.step >= 1) return 0;
    if (row.step > 0) return Math.min(4, Math.max(0, Math.ceil(-Math.log10(row.step))));
    return row.max - row.min <= 2 ? 3 : 2;
  }

  function formatValue(row, value) {
    var text = Number(value).toFixed(decimalsFor(row));
    return row.units ? text + ' ' + row.units : text;
  }

  // begin, set, end: one host edit for a change made in one go
  function editOnce(path, value) {
    Bridge.send({ type: 'ostra.beginEdit', path: path });
    Bridge.send({ type: 'ostra.setParam', path: path, value: value });
    Bridge.send({ type: 'ostra.endEdit', path: path });
  }

  function rangeControl(row, input, readout, entry) {
    input.type = 'range';
    input.min = row.min;
    input.max = row.max;
    input.step = row.step > 0 ? row.step : (row.max - row.min) / 1000;
    var dragging = false;
    var lastSent = null; // the drag's last value: the change event after it repeats it
    input.addEventListener('pointerdown', function () {
      dragging = true;
      entry.editing = true;
      lastSent = null;
      Bridge.send({ type: 'ostra.beginEdit', path: row.path });
    });
    input.addEventListener('input', function () {
      readout.textContent = formatValue(row, input.value);
      if (!dragging) return;
      lastSent = Number(input.value);
      Bridge.send({ type: 'ostra.setParam', path: row.path, value: lastSent });
    });
    function release() {
      if (!dragging) return;
      dragging = false;
      entry.editing = false;
      Bridge.send({ type: 'ostra.endEdit', path: row.path });
    }
    input.addEventListener('pointerup', release);
    input.addEventListener('lostpointercapture', release);
    input.addEventListener('change', function () {
      // keys and the wheel change the value without a drag
      var value = Number(input.value);
      if (dragging || value === lastSent) return;
      lastSent = null;
      editOnce(row.path, value);
    });
    entry.set = function (value) {
      input.value = value;
      readout.textContent = formatValue(row, value);
    };
  }

  function listControl(row, select, entry) {
    row.options.forEach(function (name, index) {
      var option = document.createElement('option');
      option.value = row.min + index;
      option.textContent = name;
      select.appendChild(option);
    });
    select.addEventListener('change', function () { editOnce(row.path, Number(select.value)); });
    entry.set = function (value) { select.value = Math.round(value); };
  }

  function toggleControl(row, box, entry) {
    box.type = 'checkbox';
    box.addEventListener('change', function () { editOnce(row.path, box.checked ? row.max : row.min); });
    entry.set = function (value) { box.checked = value >= (row.min + row.max) / 2; };
  }

  // The labelled control of one parameter row, registered under its path.
  function create(row, label) {
    var element = document.createElement('div');
    element.className = 'param';
    var caption = document.createElement('label');
    caption.textContent = label || row.name;
    caption.title = row.name + ' (' + row.path + ')';
    element.appendChild(caption);
    var entry = { row: row, editing: false, element: element, onChange: null };
    if (row.kind === 1) {
      var select = document.createElement('select');
      listControl(row, select, entry);
      element.appendChild(select);
    } else if (row.kind === 2) {
      var box = document.createElement('input');
      toggleControl(row, box, entry);
      element.appendChild(box);
    } else {
      var input = document.createElement('input');
      var readout = document.createElement('span');
      readout.className = 'value';
      rangeControl(row, input, readout, entry);
      element.appendChild(input);
      element.appendChild(readout);
    }
    entry.set(row.default);
    byPath[row.path] = entry;
    return element;
  }

  // A value from the plug-in; a control the user is dragging keeps its own.
  function show(path, value) {
    var entry = byPath[path];
    if (!entry || entry.editing || typeof value !== 'number') return;
    entry.set(value);
    if (entry.onChange) entry.onChange(value);
  }

  function entry(path) { return byPath[path]; }

  return { create: create, show: show, entry: entry };
})();
