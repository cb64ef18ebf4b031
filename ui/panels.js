// The parameter panels, laid out as the parameter table groups its rows:
// the global groups, the six operators side by side, and performance.
var Panels = (function () {
  var kTabOfGroup = {
    'Voice': 'panels-voice',
    'Pitch Envelope': 'panels-voice',
    'LFO': 'panels-voice',
    'Master': 'panels-performance',
    'Performance': 'panels-performance'
  };

  // Short labels for the narrow operator columns, by the path's last part.
  var kOperatorLabels = {
    rate1: 'EG rate 1', rate2: 'EG rate 2', rate3: 'EG rate 3', rate4: 'EG rate 4',
    level1: 'EG level 1', level2: 'EG level 2', level3: 'EG level 3', level4: 'EG level 4',
    breakpoint: 'Breakpoint', leftDepth: 'Left depth', rightDepth: 'Right depth',
    leftCurve: 'Left curve', rightCurve: 'Right curve', rateScaling: 'Rate scaling',
    ampModSensitivity: 'AM sensitivity', keyVelocitySensitivity: 'Velocity sens.',
    outputLevel: 'Output level', oscMode: 'Fixed frequency', coarse: 'Coarse', fine: 'Fine', detune: 'Detune'
  };

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function groupPanel(group, rows) {
    var panel = element('div', 'panel');
    panel.appendChild(element('h2', '', group));
    rows.forEach(function (row) { panel.appendChild(Controls.create(row)); });
    return panel;
  }

  function operatorCard(group, rows) {
    var card = element('div', 'operator');
    var title = element('h2', '', group.replace('Operator ', 'OP '));
    card.appendChild(title);
    rows.forEach(function (row) {
      var suffix = row.path.split('.')[1];
      if (suffix === 'enabled') {
        // the operator's switch sits in its title and dims the card
        var control = Controls.create(row, 'on');
        control.className = 'param switch';
        title.appendChild(control);
        var entry = Controls.entry(row.path);
        entry.onChange = function (value) { card.classList.toggle('off', value < 0.5); };
        control.querySelector('input').addEventListener('change', function (event) {
          card.classList.toggle('off', !event.target.checked);
        });
        return;
      }
      card.appendChild(Controls.create(row, kOperatorLabels[suffix]));
    });
    return card;
  }

  // Builds every panel from the rows (in table order) and returns the groups' names.
  function build(rows) {
    var order = [];
    var byGroup = {};
    rows.forEach(function (row) {
      if (!byGroup[row.group]) {
        byGroup[row.group] = [];
        order.push(row.group);
      }
      byGroup[row.group].push(row);
    });
    order.forEach(function (group) {
      if (group.indexOf('Operator ') === 0) {
        document.getElementById('panels-operators').appendChild(operatorCard(group, byGroup[group]));
      } else {
        var target = document.getElementById(kTabOfGroup[group] || 'panels-performance');
        target.appendChild(groupPanel(group, byGroup[group]));
      }
    });
    return order;
  }

  return { build: build, element: element };
})();
