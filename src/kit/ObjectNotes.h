#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>

#include <utility>

namespace qv::kit {

// A value kept beside some objects, found by the object's address. A dynamic
// property read by name first walks every property of the object's class,
// comparing names (about 1,500 instructions on a widget, several times a
// second on the desktop); a note is one hash look-up. A note goes with its
// object. Written and read on one thread (the widgets' own).
template<typename T>
class ObjectNotes {
public:
    ObjectNotes() = default;
    ObjectNotes(const ObjectNotes&) = delete;
    ObjectNotes& operator=(const ObjectNotes&) = delete;
    ~ObjectNotes()
    {
        for (const Note& note : std::as_const(m_notes))
            QObject::disconnect(note.gone);
    }

    void set(const QObject* object, T value)
    {
        if (!object)
            return;
        const auto it = m_notes.find(object);
        if (it != m_notes.end()) {
            it->value = std::move(value);
            return;
        }
        const QMetaObject::Connection gone
            = QObject::connect(object, &QObject::destroyed, [this, object] { m_notes.remove(object); });
        m_notes.insert(object, Note{std::move(value), gone});
    }

    void clear(const QObject* object)
    {
        const auto it = m_notes.find(object);
        if (it == m_notes.end())
            return;
        QObject::disconnect(it->gone);
        m_notes.erase(it);
    }

    const T* find(const QObject* object) const
    {
        if (m_notes.isEmpty())
            return nullptr;
        const auto it = m_notes.constFind(object);
        return it == m_notes.cend() ? nullptr : &it->value;
    }

    T value(const QObject* object, T otherwise = T()) const
    {
        const T* v = find(object);
        return v ? *v : otherwise;
    }

    qsizetype size() const { return m_notes.size(); }

private:
    struct Note {
        T value;
        QMetaObject::Connection gone;
    };
    QHash<const QObject*, Note> m_notes;
};

} // namespace qv::kit
