// The rate of a page's animation frames, as the page itself measures it:
// the median interval over half a second.
export function animationFrameHz(page) {
  return page.evaluate(() => new Promise(resolve => {
    const times = [];
    const step = now => {
      times.push(now);
      if (now - times[0] < 500) return requestAnimationFrame(step);
      const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
      resolve(1000 / intervals[Math.floor(intervals.length / 2)]);
    };
    requestAnimationFrame(step);
  }));
}
