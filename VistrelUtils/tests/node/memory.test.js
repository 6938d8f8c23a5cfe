'use strict';

// A host whose memory runs out while it runs several jobs at once.

const assert = require('node:assert/strict');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const { runBurst, faultsOf, describe } = require('./burst');
const { makeInputs } = require('./conversions');
const { tempFolder } = require('./support');

test('wherever memory runs out in jobs at once, the host lives, and each job fails saying so or succeeds whole', async (t) => {
  const folder = tempFolder(t);
  const inputs = await makeInputs(folder, 64);

  const reference = await runBurst(inputs, path.join(folder, 'reference'));
  assert.deepEqual(faultsOf(reference, reference), [], reference.said);
  assert.deepEqual(reference.outcomes, Array(7).fill('success'), reference.said);
  assert.ok(reference.counted > 1000, reference.said);

  // One allocation failing alone costs a whole burst, so that mode has fewer points, spread evenly over the burst.
  // They go first, being the longest.
  const spread = (at) => Math.floor(((at + 0.5) / 10) * reference.counted);
  const runs = Array.from({ length: 10 }, (_, at) => ({ mode: 'alone', point: spread(at) }));
  // From the first allocation of the jobs' threads on to nearly the last, at steps that grow.
  for (let point = 0; point < reference.counted; point = Math.max(point + 1, Math.floor(point * 1.5))) {
    runs.push({ mode: 'from', point });
  }
  const faulty = [];
  const next = async () => {
    for (let run; (run = runs.shift()); ) {
      const result = await runBurst(inputs, path.join(folder, `${run.mode}-${run.point}`), run);
      // What a child that ended badly said last, such as the reason for an abort.
      const said = result.said.trim();
      const last = (result.signal || result.status) && said ? `\n${said.split('\n').slice(-6).join('\n')}` : '';
      faulty.push(...faultsOf(result, reference).map((fault) => `${run.mode}:${run.point} ${describe(fault)}${last}`));
    }
  };
  await Promise.all(Array.from({ length: Math.min(os.availableParallelism(), 8) }, next));
  assert.equal(faulty.length, 0, `The host went wrong where memory ran out:\n${faulty.join('\n')}`);
});
