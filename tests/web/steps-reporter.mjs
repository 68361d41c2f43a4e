// One line per step of the browser test (pass, or FAIL with its reason), then the count.
export default async function* steps(source) {
  let passed = 0;
  let failed = 0;
  for await (const {type, data} of source) {
    if (data?.nesting !== 0 || (type !== 'test:pass' && type !== 'test:fail')) continue;
    const seconds = (data.details.duration_ms / 1000).toFixed(1);
    if (data.skip || data.todo) {
      // No step is meant to be skipped: one that is counts as failed.
      failed += 1;
      yield `FAIL  ${data.name}: skipped\n`;
    } else if (type === 'test:pass') {
      passed += 1;
      yield `pass  ${data.name} (${seconds} s)\n`;
    } else {
      failed += 1;
      const error = data.details.error;
      const reason = String(error?.cause?.message ?? error?.message ?? error).split('\n')[0];
      yield `FAIL  ${data.name} (${seconds} s): ${reason}\n`;
    }
  }
  yield `${passed} passed, ${failed} failed\n`;
}
