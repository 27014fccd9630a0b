#pragma once

struct Context;
enum class LessonVerdict : int;

// Judges a finished lesson against the current student's norms: norm and result side by side
// with a green or red mark on each result, a verdict, and for a passed exercise the adding to
// the summary and, for an exercise of the base, the move to the next exercise.
class Assessment {
public:
    explicit Assessment(Context& ctx);

    void Zachet();

private:
    // The judged lesson becomes a row of lessons.db, before a pass adds it to the summary.
    void keepLesson(LessonVerdict verdict, double speed, double arrhythmia);

    Context& m_ctx;
};
