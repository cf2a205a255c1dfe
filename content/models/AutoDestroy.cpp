#include "content/models/AutoDestroy.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TemplatePool.hpp"
#include "engine/core/Time.hpp"

namespace nh {

void AutoDestroy::Awake() {
    TemplatePool* pool = TemplatePool::Find();
    if (pool && pool->Owns(gameObject()))
        Arm();
    else
        Destroy(gameObject(), lifetime);
}

void AutoDestroy::OnReuse() { Arm(); }

void AutoDestroy::Arm() {
    due_ = Time::timeAsDouble + double(lifetime);
    Invoke(&AutoDestroy::ExpireWhenDue, lifetime);
}

// The timer of an earlier life (one cut short by Expire) finds a later due time and does nothing.
void AutoDestroy::ExpireWhenDue() {
    if (Time::timeAsDouble >= due_) Expire();
}

void AutoDestroy::Expire() {
    TemplatePool* pool = TemplatePool::Find();
    if (!pool || !pool->Release(gameObject())) Destroy(gameObject());
}

}  // namespace nh
